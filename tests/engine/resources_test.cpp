/*
 * Checks how text resources are looked up by name in a single folder. Each test builds a temporary
 * folder of its own, fills it with files whose text tells them apart, and points a Resources
 * object at it. The tables then compare the outcome of loadText, either the text or the exact
 * error, and several also check that exists() gives the matching answer. Together they cover
 * refused names, the choice between files that share a stem, unchanged bytes, links and special
 * files, and a missing folder.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace jr {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A resources folder of its own for one test (inside a parent folder, so that "../x" has
// something to find), removed afterwards.
class ResourceDir {
 public:
  // Must run inside a test body, because current_test_info() is null when no test is running. The
  // process id together with the suite and test names keeps parallel runs apart. Whatever an
  // earlier run left under the same name is removed first.
  ResourceDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    parent_ = fs::temp_directory_path() /
              ("jr-resources-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(parent_);
    fs::create_directories(parent_ / "resources");
  }
  // The overload with an error code does not throw when a removal fails, which matters in a
  // destructor, where an escaping exception would end the program.
  ~ResourceDir() {
    std::error_code ec;
    fs::remove_all(parent_, ec);
  }
  fs::path root() const { return parent_ / "resources"; }
  const fs::path& parent() const { return parent_; }
  // Writes a file under the root whose text is its own name (so the test sees which one was read).
  void add(const std::string& name) const { put(root() / name, "file " + name); }
  // Binary mode writes line ends and other bytes unchanged. The folder must exist already, since
  // opening a stream does not create it.
  static void put(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }

 private:
  fs::path parent_;
};

TEST(ResourcesTest, NamesThatCouldLeaveTheFolderAreRefusedBeforeAnyLookup) {
  ResourceDir dir;
  // Files a careless lookup could reach with the names below.
  ResourceDir::put(dir.parent() / "x.txt", "outside");
  // These match refused names by their stem: "x..y.txt" has the stem "x..y", and "..json" has the
  // stem "." because only its last dot starts the extension. A refusal therefore cannot be
  // mistaken for a file that was not found.
  dir.add("x..y.txt");
  dir.add("..json");
  fs::create_directories(dir.root() / "a");
  ResourceDir::put(dir.root() / "a" / "b.json", "in a subfolder");

  struct Case {
    // A std::string rather than a char pointer, so that a name can carry a NUL character in its
    // middle.
    std::string name;
    const char* why;
  };
  // Where several reasons apply, the table fixes which one is given: "../x" holds both a separator
  // and "..", and the separator is reported.
  const Case cases[] = {
      {"", "it is empty"},
      {".", "it names the folder itself"},
      {"..", "it contains \"..\""},
      {"../x", "it contains a path separator"},
      {"..\\x", "it contains a path separator"},
      {"a/b", "it contains a path separator"},
      {"a\\b", "it contains a path separator"},
      {"/etc/passwd", "it contains a path separator"},
      {"x..y", "it contains \"..\""},
      {"...", "it contains \"..\""},
      {"x\0.txt"s, "it contains a NUL character"},
  };
  // The same answer from a root that exists and from one that does not: the name is judged alone.
  for (const fs::path& root : {dir.root(), dir.parent() / "no such folder"}) {
    const Resources resources(root);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Result<std::string> result = resources.loadText(c.name);
      ASSERT_FALSE(result.ok());
      std::string shown;
      // The error shows a NUL as a backslash and a zero, so the expected name is built the same
      // way.
      for (char ch : c.name) shown += ch == '\0' ? "\\0"s : std::string(1, ch);
      EXPECT_EQ(result.error(), "resource name \"" + shown + "\" refused: " + c.why);
      EXPECT_FALSE(resources.exists(c.name));
    }
  }
}

TEST(ResourcesTest, ANameFindsTheFileWithThatStemPreferringJsonThenTxt) {
  ResourceDir dir;
  // "both" and "txtfirst" each have a rival with another extension. "others" has neither json nor
  // txt, and "others.a" is expected although "others.b" is written first, so the order of creation
  // does not decide. In ".hidden" the leading dot starts no extension, so the whole name is the
  // stem.
  for (const char* file : {"btnManager.json", "BadWord.txt", "both.dat", "both.txt", "both.json", "txtfirst.csv",
                           "txtfirst.txt", "others.b", "others.a", "plain", "敏感词.txt", "a.b.json", ".hidden",
                           "Case.json"}) {
    dir.add(file);
  }
  const Resources resources(dir.root());
  struct Case {
    const char* name;
    const char* file;  // nullptr: not found
  };
  const Case cases[] = {
      {"btnManager", "btnManager.json"},
      {"BadWord", "BadWord.txt"},
      {"both", "both.json"},
      {"txtfirst", "txtfirst.txt"},
      {"others", "others.a"},
      {"plain", "plain"},
      {"敏感词", "敏感词.txt"},
      {"a.b", "a.b.json"},
      {".hidden", ".hidden"},
      {"a", nullptr},          // only "a.b.json": its stem is "a.b"
      {"case", nullptr},       // names are case-sensitive
      {"btnManager.json", nullptr},  // the name is the stem, not the file name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> result = resources.loadText(c.name);
    if (c.file == nullptr) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), "resource \"" + std::string(c.name) + "\" not found in " + dir.root().string());
      EXPECT_FALSE(resources.exists(c.name));
    } else {
      ASSERT_TRUE(result.ok()) << result.error();
      // Each file holds its own name, so the text proves which candidate was chosen.
      EXPECT_EQ(*result, "file "s + c.file);
      EXPECT_TRUE(resources.exists(c.name));
    }
  }
}

TEST(ResourcesTest, TextComesBackByteForByte) {
  ResourceDir dir;
  // A byte order mark, a CRLF, a NUL and a long tail: each would show up if the text were trimmed,
  // converted, cut at the NUL or read only in part. The s suffix keeps the bytes after the NUL.
  const std::string bytes = "\xEF\xBB\xBF[{\"名\":1}]\r\n\0tail"s + std::string(100000, 'x');
  ResourceDir::put(dir.root() / "btnManager.json", bytes);
  ResourceDir::put(dir.root() / "empty.txt", "");
  const Resources resources(dir.root());
  const Result<std::string> full = resources.loadText("btnManager");
  ASSERT_TRUE(full.ok()) << full.error();
  // Compared as a bool, so a failure does not print two strings of over 100000 characters.
  EXPECT_TRUE(*full == bytes);
  const Result<std::string> empty = resources.loadText("empty");
  // An empty file is a success with empty text, not an error.
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(*empty, "");
}

TEST(ResourcesTest, LinksAreFollowedInsideTheRootAndAnythingButARegularFileIsRefusedWithTheReason) {
  ResourceDir dir;
  ResourceDir::put(dir.parent() / "secret.txt", "outside");
  dir.add("real.txt");
  fs::create_symlink(dir.parent() / "secret.txt", dir.root() / "out.txt");
  fs::create_symlink(dir.root() / "real.txt", dir.root() / "inside.txt");
  // A relative target is resolved from the link's own folder, so this one also leads to real.txt
  // inside the root.
  fs::create_symlink("real.txt", dir.root() / "relative.txt");
  // Its target is never created, so the link itself is found but opening it fails. The expected
  // error is therefore about opening the file, not about a missing resource.
  fs::create_symlink(dir.root() / "gone.txt", dir.root() / "dangling.txt");
  fs::create_directories(dir.root() / "folder.json");
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open here would
  // hang the test rather than fail it.
  ASSERT_EQ(mkfifo((dir.root() / "pipe.txt").c_str(), 0644), 0);
  fs::create_directories(dir.root() / "sub");
  ResourceDir::put(dir.root() / "sub" / "deep.json", "deep");
  const Resources resources(dir.root());
  struct Case {
    const char* name;
    const char* text;   // nullptr: refused
    std::string error;  // the refusal after "resource "<name>": "
  };
  const std::string root = dir.root().string();
  const Case cases[] = {
      {"inside", "file real.txt", ""},
      {"relative", "file real.txt", ""},
      {"out", nullptr, root + "/out.txt: it lies outside " + root},
      {"dangling", nullptr, root + "/dangling.txt: cannot open the file (No such file or directory)"},
      {"folder", nullptr, root + "/folder.json: not a regular file (a directory)"},
      {"pipe", nullptr, root + "/pipe.txt: not a regular file (a FIFO)"},
      {"deep", nullptr, ""},  // not directly in the root: not found
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> result = resources.loadText(c.name);
    if (c.text != nullptr) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(*result, c.text);
    } else if (c.error.empty()) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), "resource \"" + std::string(c.name) + "\" not found in " + root);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), "resource \"" + std::string(c.name) + "\": " + c.error);
    }
  }
}

TEST(ResourcesTest, AMissingRootIsReportedWithTheFolder) {
  ResourceDir dir;
  const fs::path root = dir.parent() / "absent";
  // Building the object on a folder that does not exist is allowed. The problem is reported by
  // loadText, while exists() simply answers false.
  const Resources resources(root);
  EXPECT_EQ(resources.root(), root);
  const Result<std::string> result = resources.loadText("BadWord");
  ASSERT_FALSE(result.ok());
  const std::string prefix = "resource \"BadWord\" not found in " + root.string() + ": the folder cannot be read (";
  // Only the part up to the opening bracket is compared, which leaves the reason inside it free.
  EXPECT_EQ(result.error().substr(0, prefix.size()), prefix) << result.error();
  EXPECT_FALSE(resources.exists("BadWord"));
}

}  // namespace
}  // namespace jr
