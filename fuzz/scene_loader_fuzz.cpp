// Scene and template files: any bytes go through the same path as a file on disk (parse with
// line and column, build, refuse with a LoadError naming the file and the fault). A file that
// builds is adopted by an editing world (the authoring tool's path: no game hook runs) and written
// back; the written file builds again and writes back the same.
//
// Beside the scene lies a fuzzed template, templates/fuzz.json, in an asset folder of this
// process's own (the shipped templates, resources and sounds with it), so that scenes and
// templates can name it and each other in any way, themselves included.
//
// A scene whose components are wired (no field left without its object, template or value) is
// then played with the game's hooks: loaded by a playing world, run for frames, the fuzzed
// template copied into it, and unloaded. A component's hooks trust their wired fields, so scenes
// that leave one empty are only edited, never played.
//
// Input: the first byte picks the form (bit 0 set: the file is a template, one object; bit 1
// set: play it); then the scene or template text, then, after the first form feed byte, the text
// of templates/fuzz.json.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/built_objects.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "fuzz_world.h"

namespace {

namespace fs = std::filesystem;

/// This process's asset folder: templates copied from the shipped ones (plus fuzz.json, written
/// for each input), the shipped resources and sounds linked in.
const fs::path& assetFolder() {
  static const struct Folder {
    fs::path dir = fs::temp_directory_path() / ("jr-fuzz-assets-" + std::to_string(::getpid()));
    Folder() {
      fs::remove_all(dir);
      fs::create_directories(dir / "templates");
      fs::create_directories(dir / "scenes");
      const fs::path shipped = jr::fuzz::shippedAssets();
      for (const auto& e : fs::directory_iterator(shipped / "templates")) {
        fs::copy_file(e.path(), dir / "templates" / e.path().filename());
      }
      fs::create_directory_symlink(shipped / "resources", dir / "resources");
      fs::create_directory_symlink(shipped / "sounds", dir / "sounds");
    }
    ~Folder() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } folder;
  return folder.dir;
}

void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool holdsNull(const jr::Json& j) {
  if (j.is_null()) return true;
  if (j.is_structured()) {
    for (const auto& e : j) {
      if (holdsNull(e)) return true;
    }
  }
  return false;
}

/// Whether every field of every component of the built objects holds something.
bool wired(const std::vector<jr::SceneObject*>& roots, const std::vector<std::unique_ptr<jr::SceneObject>>& all) {
  jr::SaveContext ctx(roots);
  for (const auto& o : all) {
    for (const auto& c : o->components()) {
      for (const jr::FieldInfo& f : c->kind().fields) {
        if (holdsNull(f.save(*c, ctx))) return false;
      }
    }
  }
  return true;
}

/// Plays a scene file with the game's hooks: frames, copies of the fuzzed template, an unload.
void play(const fs::path& file, bool templateBuilds) {
  jr::fuzz::FuzzWorld w(/*editMode=*/false, assetFolder());
  if (!w->loadSceneFile(file, "fuzz")) jr::fuzz::fail("a scene that built is refused by a playing world");
  for (int i = 0; i < 30; ++i) {
    w->frame(1.f / 30.f);
    if (templateBuilds && i % 10 == 5) w->instantiate(jr::Prefab{"fuzz"}, {0, 1, 0}, jr::Quaternion::identity());
  }
  w->loadScene(0);  // the fuzz folder has no build list: refused, the scene stays
  w->runFrames(2, 1.f / 30.f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool isTemplate = (data[0] & 1) != 0;
  const bool playIt = (data[0] & 2) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.find('\f');
  const std::string_view fileText = rest.substr(0, split);
  const std::string_view templateText = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  const fs::path scene = assetFolder() / "scenes" / "fuzz.json";
  writeFile(scene, fileText);
  writeFile(assetFolder() / "templates" / "fuzz.json", templateText);

  jr::fuzz::FuzzWorld w(/*editMode=*/true, assetFolder());
  jr::BuiltObjects built;
  try {
    const jr::Json file = jr::World::readJson(scene, "fuzz.json");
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
  const bool fullyWired = wired(roots, built.all);
  w->adopt(built);
  if (w->objectCount() != objects) jr::fuzz::fail("adopting changed the number of objects");
  const jr::Json saved = w->saveObjects(roots);
  jr::fuzz::FuzzWorld again(/*editMode=*/true, assetFolder());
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

  if (playIt && !isTemplate && fullyWired) play(scene, w->templateJson("fuzz").ok());
  return 0;
}
