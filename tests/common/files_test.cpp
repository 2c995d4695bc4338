/*
 * Exercises the file helpers against real files in temporary folders: reading regular files,
 * keeping paths inside a folder, and replacing a file without risking its old content. The failure
 * tests provoke real system errors with a FIFO, a full disk and a file size limit, then check
 * three things: the error text, that the original is untouched, and that no temporary file
 * remains. The last of these is checked by counting directory entries, so each test must know
 * exactly which files it made itself.
 */
#include "common/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/small_disk.h"
#include "support/test_world.h"

namespace jr {
namespace {

namespace fs = std::filesystem;
using test::SmallDisk;
using test::TempDir;

// Binary mode and raw stream iterators keep every byte, including NULs and line ends, and do not
// rely on the helpers under test.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts direct children only, whatever their type, so a forgotten temporary file shows up even if
// its name is hidden.
std::size_t entries(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ReadRegularFile, ReadsRegularFilesThroughLinksAndRefusesAnythingElseWithoutWaiting) {
  TempDir dir;
  // The explicit length keeps the NUL inside the content: 2 + 1 + 4 = 7 bytes. Without it the
  // string would end after "{}", and a reader that stops at NUL would pass.
  const fs::path file = dir.write("a.json", std::string("{}\0tail", 7));
  fs::create_symlink(file, dir.path() / "link.json");
  fs::create_directories(dir.path() / "folder");
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
  struct Case {
    const char* name;
    const char* error;  // nullptr: read
  };
  const Case cases[] = {
      {"a.json", nullptr},
      {"link.json", nullptr},
      {"missing", "cannot open the file (No such file or directory)"},
      {"folder", "not a regular file (a directory)"},
      {"pipe", "not a regular file (a FIFO)"},  // no writer: a plain open would wait for ever
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> r = readRegularFile(dir.path() / c.name);
    // The check without reading must agree with the reader on every case, down to the error text.
    const Result<> check = checkRegularFile(dir.path() / c.name);
    if (c.error == nullptr) {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(*r, std::string("{}\0tail", 7));
      EXPECT_TRUE(check.ok());
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), c.error);
      ASSERT_FALSE(check.ok());
      EXPECT_EQ(check.error(), c.error);
    }
  }
}

TEST(InsideFolder, KeepsPathsInsideTheirFolderAfterResolvingLinks) {
  TempDir dir;
  const fs::path assets = dir.path() / "assets";
  dir.write("assets/scenes/a.json", "{}");
  dir.write("assets-old/b.json", "{}");
  dir.write("secret.json", "{}");
  // An absolute link that leaves the folder, while the next one is relative and must be resolved
  // from scenes/, where the link lies.
  fs::create_symlink(dir.path() / "secret.json", assets / "scenes" / "out.json");
  fs::create_symlink("a.json", assets / "scenes" / "in.json");
  struct Case {
    const char* label;
    fs::path file;
    bool inside;
  };
  // The paths are judged by where they lead, not by how they are spelled. "assets-old" begins with
  // the letters of "assets", so a plain string prefix test would wrongly accept it, and new.json
  // must pass although it does not exist.
  const Case cases[] = {
      {"a file inside", assets / "scenes/a.json", true},
      {"a link to a file inside", assets / "scenes/in.json", true},
      {"a file not made yet", assets / "scenes/new.json", true},
      {"dots that stay inside", assets / "scenes/../scenes/a.json", true},
      {"dots that lead out", assets / "../secret.json", false},
      {"a link that leads out", assets / "scenes/out.json", false},
      {"a sibling whose name starts alike", dir.path() / "assets-old/b.json", false},
      {"an absolute path elsewhere", "/etc/passwd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result<fs::path> r = insideFolder(assets, c.file);
    EXPECT_EQ(r.ok(), c.inside) << (r ? r->string() : r.error());
    if (!r) {
      // The folder appears in its resolved form, so the test also holds when the temporary folder
      // is itself reached through a link.
      EXPECT_EQ(r.error(), "it lies outside " + fs::canonical(assets).string());
    }
  }
  // On success the resolved path comes back: the link in.json yields a.json, not its own name.
  EXPECT_EQ(*insideFolder(assets, assets / "scenes/in.json"), fs::canonical(assets / "scenes/a.json"));
}

TEST(WriteFileSafely, ReplacesTheContentKeepsThePermissionsAndWritesThroughALink) {
  TempDir dir;
  const fs::path file = dir.write("scene.json", "old");
  // Mode 0640, set explicitly so that the check below shows the old file's permissions were
  // carried over to the new content.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file, dir.path() / "link.json");

  ASSERT_TRUE(writeFileSafely(dir.path() / "new.json", "fresh").ok());
  EXPECT_EQ(readBytes(dir.path() / "new.json"), "fresh");
  ASSERT_TRUE(writeFileSafely(dir.path() / "link.json", "new content").ok());
  // Putting a new file under the link's own name would have turned it into a plain file and left
  // scene.json old.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.json"));
  EXPECT_EQ(readBytes(file), "new content");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The three are scene.json, link.json and new.json.
  EXPECT_EQ(entries(dir.path()), 3u) << "a temporary file was left behind";
}

TEST(WriteFileSafely, WhatCannotBeAFileIsRefusedAndLeftAsItIs) {
  TempDir dir;
  // The inner folder makes it possible to see afterwards that the refused target was not emptied
  // or replaced.
  fs::create_directories(dir.path() / "folder.json" / "inside");
  ASSERT_EQ(mkfifo((dir.path() / "pipe.json").c_str(), 0644), 0);
  const Result<> folder = writeFileSafely(dir.path() / "folder.json", "x");
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), (dir.path() / "folder.json").string() + ": not a regular file (a directory); nothing written");
  const Result<> pipe = writeFileSafely(dir.path() / "pipe.json", "x");
  ASSERT_FALSE(pipe.ok());
  EXPECT_NE(pipe.error().find("not a regular file (a FIFO)"), std::string::npos) << pipe.error();
  const Result<> noFolder = writeFileSafely(dir.path() / "absent" / "x.json", "x");
  ASSERT_FALSE(noFolder.ok());
  EXPECT_NE(noFolder.error().find("cannot make a temporary file in"), std::string::npos) << noFolder.error();
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder.json" / "inside"));
  EXPECT_TRUE(fs::is_fifo(dir.path() / "pipe.json"));
  // Only folder.json and pipe.json: the failed write to "absent" did not create that folder
  // either.
  EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(WriteFileSafely, OnAFullDiskTheOriginalStaysAndNoTemporaryFileIsLeft) {
  SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << disk.skipReason();
  const fs::path file = disk.path() / "scene.json";
  // Has to be written before fill(), while there is still room for it. The temporary stream closes
  // at the end of the statement, which flushes the text to disk.
  std::ofstream(file) << "the designer's scene";
  disk.fill();
  const Result<> r = writeFileSafely(file, std::string(64 * 1024, 'x'));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), file.string() + ": writing failed (No space left on device)");
  EXPECT_EQ(readBytes(file), "the designer's scene");
  EXPECT_EQ(disk.fileCount(), 1u);
  disk.freeUp();
  // With room again the same write succeeds, so the failed attempt left nothing behind that blocks
  // a later one.
  ASSERT_TRUE(writeFileSafely(file, "the new scene").ok());
  EXPECT_EQ(readBytes(file), "the new scene");
}

// Child process of the test below: a file may not grow past 4 KiB.
[[noreturn]] void writePastAFileSizeLimit(const fs::path& file) {
  // Must come before the write. Passing the limit raises SIGXFSZ, whose default action ends the
  // process before any error could be returned.
  reportFileSizeLimitAsWriteError();
  // Soft and hard limit are both 4096 bytes, and an ordinary process cannot raise a hard limit
  // again, so this belongs in a child process. The 64 KiB written below are 16 times the limit.
  const rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  const Result<> r = writeFileSafely(file, std::string(64 * 1024, 'x'));
  // EXPECT_EXIT matches its pattern against the child's standard error, so the message has to go
  // there.
  std::fprintf(stderr, "%s\n", r ? "written" : r.error().c_str());
  // The exit code is turned round: 0 means the write failed as expected, 1 that it went through.
  std::exit(r ? 1 : 0);
}

TEST(WriteFileSafely, AFileSizeLimitIsAnErrorTheProgramSeesNotASignal) {
  TempDir dir;
  const fs::path file = dir.write("shot.png", "old");
  // Death by a signal would not satisfy ExitedWithCode(0), so this tells a reported error from a
  // killed process.
  EXPECT_EXIT(writePastAFileSizeLimit(file), ::testing::ExitedWithCode(0), ": writing failed \\(File too large\\)");
  EXPECT_EQ(readBytes(file), "old");
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(SafeFileWriter, NothingReachesTheTargetBeforeCommitAndAWriterDroppedUncommittedLeavesNothing) {
  TempDir dir;
  const fs::path file = dir.write("session.script", "an earlier recording");
  // Kept outside the block so that the path can still be checked once the writer is gone.
  fs::path temporary;
  {
    Result<SafeFileWriter> w = SafeFileWriter::create(file);
    ASSERT_TRUE(w.ok()) << w.error();
    temporary = w->temporary();
    EXPECT_EQ(temporary.parent_path(), fs::canonical(dir.path()));
    w->append("0 key down Space\n");
    // Appended text may still be held in memory; only after flush() can another reader of the
    // temporary file be expected to see it.
    ASSERT_TRUE(w->flush().ok());
    EXPECT_EQ(readBytes(temporary), "0 key down Space\n");  // a crash now keeps the lines here
    EXPECT_EQ(readBytes(file), "an earlier recording");
  }
  // The block's end destroyed the writer without a commit, which must remove its temporary file
  // and leave the target alone.
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(readBytes(file), "an earlier recording");

  Result<SafeFileWriter> w = SafeFileWriter::create(file);
  ASSERT_TRUE(w.ok());
  w->append("1 quit\n");
  ASSERT_TRUE(w->commit().ok());
  EXPECT_EQ(readBytes(file), "1 quit\n");
  // A writer can be committed once; the second call has to report an error, not succeed silently.
  EXPECT_FALSE(w->commit().ok()) << "a second commit";
  EXPECT_EQ(entries(dir.path()), 1u);
}

}  // namespace
}  // namespace jr
