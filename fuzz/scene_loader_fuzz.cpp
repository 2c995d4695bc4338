// Scene and template files: any bytes go through the same path as a file on disk (parse with
// line and column, build, refuse with a LoadError naming the file and the fault). A file that
// builds is adopted by an editing world (the authoring tool's path: no game hook runs, since the
// components' hooks trust their wired fields) and written back; the written file builds again and
// writes back the same.
//
// The first byte picks the form: even, a scene file; odd, a template (one object).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz_world.h"

namespace {

/// A file of this process's own in the temporary folder, rewritten for each input.
const std::filesystem::path& inputFile() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("jr-fuzz-scene-" + std::to_string(::getpid()) + ".json");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool isTemplate = (data[0] & 1) != 0;
  {
    std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  jr::fuzz::FuzzWorld w(/*editMode=*/true);
  jr::BuiltObjects built;
  try {
    const jr::Json file = jr::World::readJson(inputFile(), "fuzz.json");
    built = w->buildFile(file, "fuzz.json", isTemplate);
  } catch (const jr::LoadError& e) {
    if (e.file() != "fuzz.json" || e.problem().empty()) jr::fuzz::fail("a refusal names neither the file nor the fault");
    return 0;
  }
  for (const auto& o : built.all) {
    if (!o) jr::fuzz::fail("a built object is missing");
  }
  const std::size_t objects = built.all.size();
  std::vector<jr::SceneObject*> roots = built.roots;
  w->adopt(built);
  if (w->objectCount() != objects) jr::fuzz::fail("adopting changed the number of objects");
  const jr::Json saved = w->saveObjects(roots);
  jr::fuzz::FuzzWorld again(/*editMode=*/true);
  jr::BuiltObjects rebuilt;
  try {
    rebuilt = again->buildFile(saved, "saved.json", false);
  } catch (const jr::LoadError& e) {
    jr::fuzz::fail(std::string("a file written back is refused: ") + e.what());
  }
  std::vector<jr::SceneObject*> roots2 = rebuilt.roots;
  again->adopt(rebuilt);
  const jr::Json savedAgain = again->saveObjects(roots2);
  if (savedAgain != saved) jr::fuzz::fail("a file written back reads back differently");
  return 0;
}
