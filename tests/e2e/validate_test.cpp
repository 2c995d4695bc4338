// The shipped content passes the authoring tool's checks; broken copies fail with the message
// that names the scene, the object and the field.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "e2e/playthrough.h"
#include "engine/render.h"
#include "engine/scene_checks.h"
#include "game/game_kinds.h"
#include "game/scene_checks.h"
#include "support/test_world.h"

namespace jr::e2e {
namespace {

// Runs one SceneValidator, with the game's checks added, over scene files in an edit-mode world
// and compares its problem lines as text. One test feeds it the scenes of the build list; the
// others parse a shipped scene into JSON, apply one edit, write the result to a temporary folder
// and validate that file. The free functions find and change objects inside the parsed JSON. They
// throw when a path or component is absent, so an edit that no longer fits its scene ends the test
// instead of leaving the copy unbroken.
struct Validate : ::testing::Test {
  Registry registry;
  // Declared after the registry on purpose of lifetime: members are destroyed in reverse order, so
  // the world goes before the registry it was built with.
  std::unique_ptr<World> world;
  SceneValidator validator;
  void SetUp() override {
    // The kinds go into the registry before the world is built on it and before a scene is
    // validated.
    registerGameKinds(registry);
    WorldConfig c;
    c.assetRoot = test::assetDir();
    c.storePath = ":memory:";
    c.editMode = true;
    c.captureLog = true;
    world = std::make_unique<World>(registry, c);
    // The sink drops what it is given, so log text does not mix with the test output.
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    addGameSceneChecks(validator);
  }
  // Validates all the files in one call and keeps the validator's order. An empty result means
  // that no problem was found.
  std::vector<std::string> problems(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> out;
    for (const SceneProblem& p : validator.validate(*world, files)) out.push_back(p.text());
    return out;
  }
};

TEST_F(Validate, EveryShippedSceneOfTheBuildListPasses) {
  std::vector<std::filesystem::path> files;
  // Build list entries are relative to the asset folder, while the validator is handed full paths.
  for (const auto& e : world->buildList()) files.push_back(test::assetDir() / e.file);
  // Checked first because an empty or shortened list would also yield no problems and pass. The
  // number has to change along with the build list.
  ASSERT_EQ(files.size(), 6u);
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // problem lines themselves.
  EXPECT_EQ(problems(files), std::vector<std::string>{});
}

/// The object at `path` ("A/B") in a scene file's JSON.
nlohmann::json& objectAt(nlohmann::json& scene, const std::string& path) {
  nlohmann::json* level = &scene["objects"];
  nlohmann::json* found = nullptr;
  size_t from = 0;
  // Takes one name per pass. For "A/B" (size 3) the first pass cuts at 1, finds "A" and sets from
  // to 2; the second finds no slash, uses 3 as the end, finds "B" and sets from to 4, which ends
  // the loop.
  while (from <= path.size()) {
    // The last name has no slash after it, so find gives npos and min turns that into the end of
    // the path.
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    // Reset at each level, or a missing child would pass as its parent, found one pass earlier.
    found = nullptr;
    for (auto& o : *level) {
      // There is no break here, so among siblings of the same name the last one is taken.
      if (o["name"] == name) found = &o;
    }
    if (!found) throw std::runtime_error("no object " + path);
    from = slash + 1;
    // Leaves before stepping down: operator[] on a mutable JSON object inserts a missing key, so
    // going on would add an empty "children" to the object that was asked for.
    if (from > path.size()) break;
    // If the object has no children this yields a null value, which iterates as empty, and the
    // next pass throws.
    level = &(*found)["children"];
  }
  return *found;
}

// Removes the first component of that kind only. Returning right after the erase matters, since
// the later elements have moved down by one.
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

// Returns a reference into the scene, so assigning through it edits the copy. A component without
// "fields" gets a null value there, which becomes an object when the first key is set.
nlohmann::json& fieldsOf(nlohmann::json& object, const std::string& kind) {
  for (auto& c : object["components"]) {
    if (c["kind"] == kind) return c["fields"];
  }
  throw std::runtime_error("no component " + kind);
}

void removeObject(nlohmann::json& scene, const std::string& path) {
  const size_t slash = path.rfind('/');
  // A path without a slash names a top-level object; otherwise the part before the last slash is
  // the parent, whose children are searched.
  nlohmann::json& list = slash == std::string::npos ? scene["objects"] : objectAt(scene, path.substr(0, slash))["children"];
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]["name"] == name) {
      // The object's children are nested inside it and go with it.
      list.erase(i);
      return;
    }
  }
  throw std::runtime_error("no object " + path);
}

/// Moves the object at `path` by `dz` along the route (its position is relative to its parent).
void shiftZ(nlohmann::json& scene, const std::string& path, double dz) {
  nlohmann::json& o = objectAt(scene, path);
  // An object without a stored position counts as being at its parent's origin, so the shift then
  // equals the new z.
  if (!o.contains("position")) o["position"] = {0, 0, 0};
  o["position"][2] = o["position"][2].get<double>() + dz;
}

TEST_F(Validate, BrokenCopiesFailWithSceneObjectAndField) {
  struct Case {
    const char* scene;
    std::function<void(nlohmann::json&)> edit;
    std::string expected;  // one of the problem lines, exactly
  };
  // Positions in the edits are relative to the parent, those in the messages are in the world. In
  // level1 a SpawnPoint z of 0 is reported as 16.0 and -5 as 11.0, so the trigger stands at z 16.
  // Likewise, moving Landing by 2 gives a 4.0 m jump and by 1 gives 3.0 m, so the shipped gap is
  // 2.0 m. One edit may cause several problems: the two CameraRig cases make the same edit and
  // each looks for a different line.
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
         // Only entry 1 loses its icon, which is why the expected line carries the index [1].
         auto& c = objectAt(j, "HomeCanvas/Select")["components"];
         for (auto& k : c)
           if (k["kind"] == "LevelPanelManager") k["fields"]["_levelClass"][1].erase("levelLockIcon");
       },
       "broken.json: HomeCanvas/Select (LevelPanelManager._levelClass[1].levelLockIcon): the level entry has no lock "
       "icon"},
      // Where the player starts and revives.
      {"level2.json", [](nlohmann::json& j) { objectAt(j, "Checkpoint1/Trigger/SpawnPoint")["position"] = {0, -1.47, 12}; },
       "broken.json: Checkpoint1/Trigger (SaveScript._savePoint): the respawn spot at (0.0, 0.0, 28.0) has no solid ground "
       "within 0.6 m below it"},
      {"level1.json", [](nlohmann::json& j) { objectAt(j, "Checkpoint1/Trigger/SpawnPoint")["position"] = {0, -1.47, 0}; },
       "broken.json: Checkpoint1/Trigger (SaveScript._savePoint): the respawn spot at (0.0, 0.0, 16.0) lies in the "
       "checkpoint Checkpoint1/Trigger"},
      {"level1.json", [](nlohmann::json& j) { objectAt(j, "Player")["position"] = {0, 5.05, 90}; },
       "broken.json: Player (PlayerController): the start spawn at (0.0, 5.1, 90.0) lies in the finish Finish"},
      {"level2.json", [](nlohmann::json& j) { objectAt(j, "Checkpoint2/Trigger/SpawnPoint")["position"] = {0, -1.47, 17.5}; },
       "broken.json: Checkpoint2/Trigger (SaveScript._savePoint): the respawn spot at (0.0, 0.0, 53.5) lies in the death "
       "zone Sweeper/Arm (in the room it sweeps)"},
      {"level1.json", [](nlohmann::json& j) { objectAt(j, "Checkpoint1/Trigger/SpawnPoint")["position"] = {0, -1.47, -5}; },
       "broken.json: Checkpoint1/Trigger (SaveScript._savePoint): walking from the checkpoint to its respawn spot (0.0, "
       "0.0, 11.0) crosses a gap at (0.0, 0.0, 13.8)"},
      // Falling forever.
      {"level1.json", [](nlohmann::json& j) { removeObject(j, "Net"); },
       "broken.json: Start (BoxCollider): the edge of its top at (-3.6, 0.0, -4.6) drops into nothing: no death zone "
       "below it"},
      // Jumps the route needs.
      {"level1.json", [](nlohmann::json& j) { shiftZ(j, "Landing", 2); },
       "broken.json: Landing (BoxCollider): the jump from Middle to Landing spans 4.0 m: the player reaches at most 3.9 m "
       "there: impossible (on the way from the start)"},
      {"level1.json", [](nlohmann::json& j) { shiftZ(j, "Landing", 1); },
       "broken.json: Landing (BoxCollider): the jump from Middle to Landing spans 3.0 m: its take-off window is 0.18 s, "
       "too tight (at least 0.20 s wanted) (on the way from the start)"},
      {"level1.json", [](nlohmann::json& j) { removeObject(j, "Lift"); },
       "broken.json: Player (PlayerController): the finish cannot be reached from the start: no jump within reach "
       "leads on"},
      // The carrier's goods.
      {"level3.json", [](nlohmann::json& j) { objectAt(j, "Crate")["position"][0] = -3.5; },
       "broken.json: CraneHook (motion.PickUpPoint): the scan ray from (-7.5, 6.2, 29.0) along (0.0, -1.0, 0.0) first "
       "meets Dock (untagged), not goods: nothing tagged \"Goods\" is picked up within 50 m"},
      // World-anchored panels.
      {"level1.json", [](nlohmann::json& j) { objectAt(j, "GameCanvas/Infos")["rect"]["sizeDelta"] = {0, 0}; },
       "broken.json: JumpSign/Info (UIMoveWithObject.InfoPanel): the panel's parent rectangle GameCanvas/Infos has no "
       "stored size (0.0 x 0.0): the panel would stay at the screen's centre"},
      {"level1.json", [](nlohmann::json& j) { removeComponent(objectAt(j, "JumpSign/Info"), "Renderer"); },
       "broken.json: JumpSign/Info (UIMoveWithObject): the landmark has no renderer: it is never seen, so its panel never "
       "shows"},
      // What shows a belt.
      {"level1.json", [](nlohmann::json& j) { shiftZ(j, "Belt1/Strip", 10); },
       "broken.json: Belt1/Strip (Renderer): the decoration of the belt Belt1 reaches 10.0 m outside the belt's push "
       "volume"},
      // Sounds at the scene start.
      {"home.json", [](nlohmann::json& j) { fieldsOf(objectAt(j, "Menu"), "AudioSource")["playOnStart"] = true; },
       "broken.json: Menu (AudioSource.playOnStart): plays \"jump\" when the scene starts, but it is no music source: a "
       "sound plays when something plays it"},
      {"home.json",
       [](nlohmann::json& j) {
         // Appended as a further top-level object, so the scene's own music source stays and the
         // two compete.
         j["objects"].push_back(nlohmann::json::parse(R"({"name": "BGM", "components": [
           {"kind": "AudioSource", "fields": {"clip": "music_home", "loop": true}}, {"kind": "BGMManager"}]})"));
       },
       "broken.json: BGM (BGMManager._aud): a second music track at the scene start: QV_BGM Manager (QV_BgmManager) "
       "already plays \"music_level\", and the two would play at once"},
      // Canvas sort orders.
      {"home.json", [](nlohmann::json& j) { fieldsOf(objectAt(j, "QV_Canvas"), "Canvas")["sortOrder"] = 32000; },
       "broken.json: QV_Canvas (Canvas.sortOrder): the front canvas draws at 32000; it must draw at 32767, over every "
       "other canvas"},
      {"level1.json", [](nlohmann::json& j) { fieldsOf(objectAt(j, "GameCanvas"), "Canvas")["sortOrder"] = 32767; },
       "broken.json: GameCanvas (Canvas.sortOrder): draws at 32767, level with the channel's front canvases; other "
       "canvases stay below 32767"},
      // The tutorial's hints.
      {"tutorial.json",
       [](nlohmann::json& j) {
         // Taking the request out of these two hints leaves 3 in the scene. The first panel needs
         // no request, so 3 requests lead as far as panel 1 + 3 = 4, and the fifth is never
         // reached.
         for (const char* hint : {"Hint3/Trigger", "Hint4/Trigger"}) {
           auto& events = fieldsOf(objectAt(j, hint), "SaveScript")["SaveEvent"];
           // The erase gets the old index and i then steps back, so the event that moved into the
           // gap is looked at too. At index 0 the unsigned i wraps around and the loop's ++i
           // brings it back to 0.
           for (size_t i = 0; i < events.size(); ++i)
             if (events[i]["method"] == "NextTutorial") events.erase(i--);
         }
       },
       "broken.json: GameCanvas/Tutorial (TutorialManager): 5 hint panels but 3 request(s) for the next hint in the "
       "scene: the hints after the 4th never show"},
      {"tutorial.json",
       [](nlohmann::json& j) { fieldsOf(objectAt(j, "GameCanvas"), "Canvas")["sortOrder"] = 20; },
       "broken.json: GameCanvas/Tutorial (TutorialManager): its hint panels draw over the modal panels Success, "
       "PausePanel: a hint must draw under every panel that waits for the player"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    // Parsed afresh for each case, so edits do not add up and the shipped file is left as it is.
    nlohmann::json scene = nlohmann::json::parse(test::readText(test::assetDir() / "scenes" / c.scene));
    c.edit(scene);
    const auto file = dir.write("broken.json", scene.dump(1));
    // The cases share one world, so lines captured during the previous case are dropped first.
    world->log().clearLines();
    const auto found = problems({file});
    // A file outside the asset folder is shown by its full path.
    const std::string expected = file.string() + c.expected.substr(std::string("broken.json").size());
    // Looks for the whole line, with the leading "broken.json" replaced by the file's full path.
    // Other problems may stand beside it, and a miss does not stop the remaining cases.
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
         // The component is addressed by position, so this edit relies on the one with onClick
         // staying second in JumpButton's list.
         objectAt(j, "GameCanvas/JumpButton")["components"][1]["fields"]["onClick"][0]["method"] = "PlayerJumpp";
       },
       {"broken.json", "PlayerJumpp"}},
      {[](nlohmann::json& j) {
         // If no component matched, the scene would stay unbroken and the check for exactly one
         // problem below would fail.
         for (auto& k : objectAt(j, "LevelManager")["components"])
           if (k["kind"] == "LevelManager") k["fields"]["RelivePanel"] = "GameCanvas/NoSuchPanel";
       },
       {"broken.json", "GameCanvas/NoSuchPanel", "RelivePanel"}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    nlohmann::json scene = nlohmann::json::parse(test::readText(test::assetDir() / "scenes" / "level1.json"));
    c.edit(scene);
    const auto file = dir.write("broken.json", scene.dump(1));
    const auto found = problems({file});
    // Stricter than the test above: the edit must cause this one problem and no other. It has to
    // be an ASSERT, because found[0] is read next and must exist.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    // The words may stand anywhere in the line, so the message can be reworded as long as it still
    // names them.
    for (const std::string& w : c.words) EXPECT_NE(found[0].find(w), std::string::npos) << found[0] << " / " << w;
  }
}

}  // namespace
}  // namespace jr::e2e
