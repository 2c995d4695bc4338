// The shipped content passes the authoring tool's checks; broken copies fail with the message
// that names the scene, the object and the field.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "e2e/playthrough.h"
#include "engine/render.h"
#include "engine/scene_checks.h"
#include "support/test_world.h"

namespace jr {
void registerGameKinds(Registry& registry);
void addGameSceneChecks(SceneValidator& validator);
}  // namespace jr

namespace jr::e2e {
namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Validate : ::testing::Test {
  Registry registry;
  std::unique_ptr<World> world;
  SceneValidator validator;
  void SetUp() override {
    registerGameKinds(registry);
    WorldConfig c;
    c.assetRoot = test::assetDir();
    c.storePath = ":memory:";
    c.editMode = true;
    c.captureLog = true;
    world = std::make_unique<World>(registry, c);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    addGameSceneChecks(validator);
  }
  std::vector<std::string> problems(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> out;
    for (const SceneProblem& p : validator.validate(*world, files)) out.push_back(p.text());
    return out;
  }
};

TEST_F(Validate, EveryShippedSceneOfTheBuildListPasses) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : world->buildList()) files.push_back(test::assetDir() / e.file);
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(problems(files), std::vector<std::string>{});
}

/// The object at `path` ("A/B") in a scene file's JSON.
nlohmann::json& objectAt(nlohmann::json& scene, const std::string& path) {
  nlohmann::json* level = &scene["objects"];
  nlohmann::json* found = nullptr;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    found = nullptr;
    for (auto& o : *level) {
      if (o["name"] == name) found = &o;
    }
    if (!found) throw std::runtime_error("no object " + path);
    from = slash + 1;
    if (from > path.size()) break;
    level = &(*found)["children"];
  }
  return *found;
}

void removeComponent(nlohmann::json& object, const std::string& kind) {
  auto& comps = object["components"];
  for (size_t i = 0; i < comps.size(); ++i) {
    if (comps[i]["kind"] == kind) {
      comps.erase(i);
      return;
    }
  }
  throw std::runtime_error("no component " + kind);
}

TEST_F(Validate, BrokenCopiesFailWithSceneObjectAndField) {
  struct Case {
    const char* scene;
    std::function<void(nlohmann::json&)> edit;
    std::string expected;  // one of the problem lines, exactly
  };
  const std::vector<Case> cases{
      {"level1.json", [](nlohmann::json& j) { removeComponent(objectAt(j, "Player"), "CharacterController"); },
       "broken.json: Player (PlayerController): the player has no CharacterController (its capsule)"},
      {"level1.json", [](nlohmann::json& j) { objectAt(j, "CameraRig").erase("children"); },
       "broken.json: CameraRig (CameraController): the camera rig has no pitch pivot (its first child)"},
      {"level1.json", [](nlohmann::json& j) { objectAt(j, "CameraRig").erase("children"); },
       "broken.json: Player (PlayerController): no main camera two levels below a rig root (rig root / pivot / "
       "\"MainCamera\")"},
      {"level1.json", [](nlohmann::json& j) { removeComponent(objectAt(j, "Lift/Stops/P0"), "Renderer"); },
       "broken.json: Lift (MoveTrap.PlatformList[0].PlatformPosition): the stop marker Lift/Stops/P0 has no renderer"},
      {"level1.json", [](nlohmann::json& j) { removeComponent(objectAt(j, "Lift/Stops/P1"), "BoxCollider"); },
       "broken.json: Lift (MoveTrap.PlatformList[5].PlatformPosition): the stop marker Lift/Stops/P1 has no collider"},
      {"level1.json", [](nlohmann::json& j) { removeComponent(objectAt(j, "Pit2"), "Renderer"); },
       "broken.json: Pit2 (DeadScript): the death zone has no renderer"},
      {"level2.json", [](nlohmann::json& j) { removeComponent(objectAt(j, "Checkpoint2/Trigger"), "Renderer"); },
       "broken.json: Checkpoint2/Trigger (SaveScript): the checkpoint has no renderer"},
      {"home.json",
       [](nlohmann::json& j) {
         auto& c = objectAt(j, "HomeCanvas/Select")["components"];
         for (auto& k : c)
           if (k["kind"] == "LevelPanelManager") k["fields"]["_levelClass"][1].erase("levelLockIcon");
       },
       "broken.json: HomeCanvas/Select (LevelPanelManager._levelClass[1].levelLockIcon): the level entry has no lock "
       "icon"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    nlohmann::json scene = nlohmann::json::parse(readFile(test::assetDir() / "scenes" / c.scene));
    c.edit(scene);
    const auto file = dir.write("broken.json", scene.dump(1));
    world->log().clearLines();
    const auto found = problems({file});
    // A file outside the asset folder is shown by its full path.
    const std::string expected = file.string() + c.expected.substr(std::string("broken.json").size());
    EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end())
        << expected << "\nfound:\n" << ::testing::PrintToString(found);
  }
}

TEST_F(Validate, EventsToMissingMethodsAndReferencesToMissingObjectsFail) {
  struct Case {
    std::function<void(nlohmann::json&)> edit;
    std::vector<std::string> words;  // the problem line names these
  };
  const std::vector<Case> cases{
      {[](nlohmann::json& j) {
         objectAt(j, "GameCanvas/JumpButton")["components"][1]["fields"]["onClick"][0]["method"] = "PlayerJumpp";
       },
       {"broken.json", "PlayerJumpp"}},
      {[](nlohmann::json& j) {
         for (auto& k : objectAt(j, "LevelManager")["components"])
           if (k["kind"] == "LevelManager") k["fields"]["RelivePanel"] = "GameCanvas/NoSuchPanel";
       },
       {"broken.json", "GameCanvas/NoSuchPanel", "RelivePanel"}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    nlohmann::json scene = nlohmann::json::parse(readFile(test::assetDir() / "scenes" / "level1.json"));
    c.edit(scene);
    const auto file = dir.write("broken.json", scene.dump(1));
    const auto found = problems({file});
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    for (const std::string& w : c.words) EXPECT_NE(found[0].find(w), std::string::npos) << found[0] << " / " << w;
  }
}

}  // namespace
}  // namespace jr::e2e
