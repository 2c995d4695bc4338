// The recording of a desktop session: a settings comment, one line per input in the script
// format, "quit" at the end; nothing after the end; a file that cannot be written is named.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/session_recorder.h"
#include "support/small_disk.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

// Drives a SessionRecorder against real folders and checks the text on disk at each stage. Events
// go to a partial file first, flush() makes them readable there, and finish() adds the quit line
// with its own time and puts the result under the final name. A failure is kept in the recorder
// and read through ok() and error(), so the tests look there after writing.
TEST(SessionRecorder, WritesTheSessionAsAScriptEndingInQuit) {
  test::TempDir dir;
  const auto file = dir.path() / "session.txt";
  {
    SessionRecorder r(file, "jumprun session; replay: jumprun --headless --script THIS_FILE");
    ASSERT_TRUE(r.ok()) << r.error();
    r.write({0.0, 0, "screen", {"1280", "720"}});
    r.write({0.5, 0, "key", {"down", "Space"}});
    r.flush();
    std::ifstream during(r.partialFile());
    std::stringstream partial;
    partial << during.rdbuf();
    EXPECT_NE(partial.str().find("0.500000 key down Space\n"), std::string::npos) << "flushed lines are on disk";
    EXPECT_FALSE(std::filesystem::exists(file)) << "the recording is put in place when it ends";
    EXPECT_TRUE(r.finish(1.25));
    // This event comes after finish(), so the exact comparison below fails if it reaches the file.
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
  EXPECT_EQ(r.error(), "the recording cannot be written: /nonexistent-folder/session.txt: cannot make a temporary file in "
                      "/nonexistent-folder (No such file or directory)");
}

TEST(SessionRecorder, ARecordingThatCannotBeWrittenLeavesTheEarlierFileAndNoTemporaryFile) {
  test::SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << disk.skipReason();
  const auto file = disk.path() / "session.txt";
  // The temporary stream closes at the end of this statement, so the earlier text is on disk
  // before the disk is filled.
  std::ofstream(file) << "an earlier session\n";
  SessionRecorder r(file, "x");
  ASSERT_TRUE(r.ok()) << r.error();
  disk.fill();
  // About 49 KB of lines, 24 or 25 bytes each, meet a full disk; flush() then forces out what is
  // still buffered, so ok() must turn false before finish().
  for (int i = 0; i < 2000; ++i) r.write({i * 0.01, 0, "key", {"down", "Space"}});
  r.flush();
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.finish(20));
  EXPECT_NE(r.error().find("writing failed (No space left on device)"), std::string::npos) << r.error();
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "an earlier session\n");
  EXPECT_EQ(disk.fileCount(), 1u);
}

}  // namespace
}  // namespace jr::desktop
