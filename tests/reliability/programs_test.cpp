// The shipped programs meeting bad input, run as a player or a level designer would run them: a
// script that is a folder, a FIFO or holds a NUL byte; a host file that is a FIFO; a data folder on
// a full disk or under a file-size limit; the authoring tool on a full disk or under a size limit.
// Each either plays on or exits with one clear line; the earlier progress is all still there and
// no scene file changes (unless the tool was asked to change it and could).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reliability/reliability_files.h"
#include "support/small_disk.h"
#include "support/test_world.h"

#ifndef JR_JUMPRUN
#error "JR_JUMPRUN names the game program"
#endif
#ifndef JR_JUMPRUN_SCENE
#error "JR_JUMPRUN_SCENE names the authoring tool"
#endif

namespace jr {
namespace {

namespace fs = std::filesystem;
using test::SmallDisk;
using test::TempDir;

// A default ProgramRun (exit code -1, signal 0) is also what runProgram returns when it cannot
// make its pipes. After a finished run either exitCode or signal is set, so a test that checks
// only for signal 0 must check the exit code as well.
struct ProgramRun {
  int exitCode = -1;   // -1 when ended by a signal
  int signal = 0;      // the signal that ended it
  bool timedOut = false;
  std::string out, err;
};

struct RunOptions {
  // Applied in the child as both the soft and the hard limit, so the program cannot raise it
  // again.
  rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes
  double timeoutSeconds = 120;
};

// Runs a program to its end with its output read through pipes (a file-size limit applies to the
// program's files only).
ProgramRun runProgram(const std::vector<std::string>& args, const RunOptions& options = {}) {
  // Each pipe is {read end, write end}: the child writes into [1], the parent reads from [0].
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The program keeps its pipes only as descriptors 1 and 2. A stray copy of a write end would
    // hold the pipe open even after the program closed its output.
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
    // Set after the fork, so the test's own writes stay unlimited, and kept across execv. A write
    // past the limit raises SIGXFSZ, which ends a process by default; where the signal is ignored,
    // the write fails with EFBIG instead.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output copied
    // from the test process, and the caller sees exit code 127.
    _exit(127);
  }
  // The parent must give up its write ends, or read would never report the end of the output and
  // the loop would run until the deadline.
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  // Pipes that have not reached their end yet; the loop finishes when both have.
  int open = 2;
  while (open > 0) {
    // Checked on every turn, also while output keeps coming, so a program that prints without end
    // is stopped too.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      run.timedOut = true;
      break;
    }
    // The 100 ms wait brings a silent program back to the deadline check; 0 means nothing arrived,
    // -1 that the call failed, for example by interruption.
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe with nothing left to read can report POLLHUP without POLLIN. Skipping it
      // would leave the pipe counted as open, with poll returning at once until the deadline.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[8192];
      // One read per pipe and turn keeps both drained, so a program filling one pipe does not
      // block while the parent waits on the other.
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the finished pipe drops out while the other goes
        // on.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Only a timeout leaves a pipe open here.
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  // Reaps the child, including one killed at the deadline, so no zombie stays behind.
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

// A closing newline adds no empty line, but an empty line in the middle is kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Without a further newline, end is npos and the count is huge; substr cuts it off at the end
    // of the text.
    out.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : linesOf(text)) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

// Writes by the string's length, so a NUL byte inside is kept. The temporary stream closes at the
// end of the statement, before a program reads the file.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// ---------------------------------------------------------------------------------------------
// The game

struct BadScript {
  const char* label;
  void (*make)(const fs::path& file);
  const char* error;  // standard error after "jumprun: " and before the end of the line
};

// "@" stands for the script's path, known only once the test has its folder. In the NUL case the
// byte is appended as a character, since a literal would end there; 13 characters (1 host A B "x)
// come before it on the second line, hence 2 and column 14.
const BadScript kBadScripts[] = {
    {"a folder", [](const fs::path& f) { fs::create_directories(f); }, "cannot read the script @: not a regular file (a directory)"},
    {"a FIFO", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }, "cannot read the script @: not a regular file (a FIFO)"},
    {"missing", [](const fs::path&) {}, "cannot read the script @: cannot open the file (No such file or directory)"},
    {"a NUL byte in a line", [](const fs::path& f) { writeText(f, std::string("0 key down Space\n1 host A B \"x") + '\0' + "y\"\n"); },
     "script refused: @:2: column 14: a NUL byte (a script is text)"},
    {"an endless time scale", [](const fs::path& f) { writeText(f, "0 timescale inf\n"); },
     "script refused: @:1: a time scale is a number from 0 to 100, got \"inf\""},
};

TEST(GameProgram, AScriptThatIsNoTextFileIsRefusedWithOneLineAndTheProgressStays) {
  for (const BadScript& c : kBadScripts) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    test::writeEarlierProgress((dir.path() / "data" / "prefs.db").string());
    const fs::path script = dir.path() / "run.script";
    c.make(script);
    const ProgramRun run = runProgram({JR_JUMPRUN, "--headless", "--no-host", "--data-dir", (dir.path() / "data").string(),
                                "--script", script.string()},
                               {RLIM_INFINITY, 30});
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a program that simply opened it would hit the 30 s limit.
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 2);
    std::string expected = std::string("jumprun: ") + c.error;
    expected.replace(expected.find('@'), 1, script.string());
    EXPECT_EQ(run.err, expected + "\n");
    EXPECT_EQ(test::missingEarlierProgress((dir.path() / "data" / "prefs.db").string()), "");
  }
}

TEST(GameProgram, AHostFileThatIsAFifoTurnsTheSimulatorOffWithOneLine) {
  TempDir dir;
  const fs::path host = dir.path() / "host.json";
  ASSERT_EQ(mkfifo(host.c_str(), 0644), 0);
  const ProgramRun run = runProgram({JR_JUMPRUN, "--headless", "--frames", "60", "--data-dir", (dir.path() / "data").string(),
                              "--host", host.string()},
                             {RLIM_INFINITY, 30});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Comparing the whole list also proves that the line is printed only once.
  EXPECT_EQ(linesStarting(run.out, "Host simulator off: "),
            std::vector<std::string>{"Host simulator off: " + host.string() + ": not a regular file (a FIFO); playing without a host"});
}

TEST(GameProgram, OnAFullDataDiskTheWholeGamePlaysOnWithOneLineAndTheProgressStays) {
  SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << disk.skipReason();
  const std::string store = (disk.path() / "prefs.db").string();
  // The progress has to be stored before the disk is filled, while there is still room for it.
  test::writeEarlierProgress(store);
  disk.fill();
  const auto scenes = test::filesUnder(test::assetDir() / "scenes");
  const ProgramRun run = runProgram({JR_JUMPRUN, "--headless", "--no-host", "--data-dir", disk.path().string(), "--script",
                              (fs::path(JR_E2E_DIR) / "playthrough.script").string()});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = linesStarting(run.out, "store: ");
  // One line for the first failure and one for the later state; more would mean a message for each
  // failed change. The 4 values are the keys writeEarlierProgress stored.
  ASSERT_EQ(lines.size(), 2u) << run.out.substr(0, 4000);
  EXPECT_EQ(lines[0].rfind("store: cannot use \"" + store + "\" (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("with the 4 values of the file"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("still cannot take changes"), std::string::npos) << lines[1];
  // Space is given back first, because the check opens the file with a store of its own.
  disk.freeUp();
  EXPECT_EQ(test::missingEarlierProgress(store), "");
  EXPECT_TRUE(test::filesUnder(test::assetDir() / "scenes") == scenes) << "a shipped scene changed";
}

TEST(GameProgram, AFileSizeLimitIsAWriteErrorTheGameReportsNotASignalThatEndsIt) {
  TempDir dir;
  const ProgramRun run = runProgram({JR_JUMPRUN, "--headless", "--no-host", "--data-dir", (dir.path() / "data").string(),
                              "--script", (fs::path(JR_E2E_DIR) / "playthrough.script").string()},
                             {8 * 1024, 120});
  // A signal here would most likely be SIGXFSZ, the default outcome of crossing the 8 KiB limit.
  EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = linesStarting(run.out, "store: ");
  ASSERT_GE(lines.size(), 1u);
  EXPECT_LE(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("store: cannot use ", 0), 0u) << lines[0];
}

// ---------------------------------------------------------------------------------------------
// The authoring tool

// An asset folder for the tool on `disk`: the build list, scenes, templates, resources, sounds
// and the models the scenes wear (the validation loads them).
fs::path toolAssets(const fs::path& disk) {
  const fs::path assets = disk / "assets";
  // copy_file does not create missing folders, so this comes first.
  fs::create_directories(assets);
  fs::copy_file(test::assetDir() / "build.json", assets / "build.json");
  for (const char* folder : {"scenes", "templates", "resources", "sounds", "models"}) {
    fs::copy(test::assetDir() / folder, assets / folder, fs::copy_options::recursive);
  }
  return assets;
}

TEST(SceneTool, OnAFullDiskTheSceneStaysAsItWasNoTemporaryFileIsLeftAndTheToolSaysSo) {
  SmallDisk disk(4096);  // room for the tool's assets, models included, before it is filled
  if (!disk.available()) GTEST_SKIP() << disk.skipReason();
  const fs::path assets = toolAssets(disk.path());
  const fs::path scene = assets / "scenes" / "level1.json";
  // Both snapshots are taken after the copy and before the fill, so they describe the assets
  // alone.
  const auto before = test::filesUnder(assets);
  const std::size_t files = disk.fileCount();
  disk.fill();
  const ProgramRun full = runProgram({JR_JUMPRUN_SCENE, "--assets", assets.string(), "attach", scene.string(), "Goal", "AudioSource"});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "jumprun-scene: " + scene.string() + ": writing failed (No space left on device); the scene is unchanged\n");
  EXPECT_TRUE(test::filesUnder(assets) == before) << "an asset file changed";
  EXPECT_EQ(disk.fileCount(), files) << "a temporary file was left behind";

  // The same command with room again must succeed, which ties the earlier failure to the full disk
  // and not to the arguments.
  disk.freeUp();
  const ProgramRun roomy = runProgram({JR_JUMPRUN_SCENE, "--assets", assets.string(), "attach", scene.string(), "Goal", "AudioSource"});
  EXPECT_EQ(roomy.exitCode, 0) << roomy.err;
  // The snapshot's keys are paths relative to the assets folder.
  EXPECT_TRUE(test::readBytes(scene) != before.at("scenes/level1.json")) << "the scene was not written";
  EXPECT_EQ(disk.fileCount(), files);
  const ProgramRun valid = runProgram({JR_JUMPRUN_SCENE, "--assets", assets.string(), "validate"});
  EXPECT_EQ(valid.exitCode, 0) << valid.out;
}

TEST(SceneTool, UnderAFileSizeLimitTheToolReportsTheErrorInsteadOfBeingKilled) {
  TempDir dir;
  const fs::path assets = toolAssets(dir.path());
  const fs::path scene = assets / "scenes" / "level1.json";
  const std::string before = test::readBytes(scene);
  const ProgramRun run = runProgram({JR_JUMPRUN_SCENE, "--assets", assets.string(), "attach", scene.string(), "Goal", "AudioSource"},
                             {16 * 1024, 60});
  EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 1);
  // "File too large" is the text for EFBIG, so the tool saw a failed write and lived to report it.
  EXPECT_EQ(run.err, "jumprun-scene: " + scene.string() + ": writing failed (File too large); the scene is unchanged\n");
  EXPECT_TRUE(test::readBytes(scene) == before) << "the scene changed";
  // With no disk-wide count here, a leftover temporary file shows as an extra entry compared with
  // the shipped scenes folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(assets / "scenes"), fs::directory_iterator()),
            std::distance(fs::directory_iterator(test::assetDir() / "scenes"), fs::directory_iterator()));
}

}  // namespace
}  // namespace jr
