// The recording of a desktop session: a settings comment, one line per input in the script
// format, "quit" at the end; nothing after the end; a file that cannot be written is named.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/session_recorder.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

TEST(SessionRecorder, WritesTheSessionAsAScriptEndingInQuit) {
  test::TempDir dir;
  const auto file = dir.path() / "session.txt";
  {
    SessionRecorder r(file, "jumprun session; replay: jumprun --headless --script THIS_FILE");
    ASSERT_TRUE(r.ok()) << r.error();
    r.write({0.0, 0, "screen", {"1280", "720"}});
    r.write({0.5, 0, "key", {"down", "Space"}});
    r.flush();
    std::ifstream during(file);
    std::stringstream partial;
    partial << during.rdbuf();
    EXPECT_NE(partial.str().find("0.500000 key down Space\n"), std::string::npos) << "flushed lines are on disk";
    r.finish(1.25);
    r.write({2.0, 0, "key", {"up", "Space"}});
  }
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(),
            "# jumprun session; replay: jumprun --headless --script THIS_FILE\n"
            "0.000000 screen 1280 720\n"
            "0.500000 key down Space\n"
            "1.250000 quit\n");
}

TEST(SessionRecorder, AFileThatCannotBeWrittenIsNamed) {
  SessionRecorder r("/nonexistent-folder/session.txt", "x");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "/nonexistent-folder/session.txt: cannot write the recording (No such file or directory)");
}

}  // namespace
}  // namespace jr::desktop
