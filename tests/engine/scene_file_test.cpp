// Scene files: loading every field type, references, events, templates, errors with their
// location, and writing back.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/json.h"
#include "fixture_kinds.h"
#include "support/test_world.h"

namespace jr {
namespace {

// Gives each test an asset folder of its own with a build list of two scenes: index 0 is named
// "One" by its entry, and index 1 is a bare path that takes the name "two" from its file. Tests
// write the scene files themselves, after the world exists, because a scene is read when it is
// loaded.
struct SceneFileTest : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<test::TestWorld> tw;
  std::vector<std::string> journal;

  SceneFileTest() {
    // Must be on disk before the world is made, since the build list is already filled when the
    // constructor returns.
    dir.write("build.json", R"({"scenes": [{"name": "One", "file": "scenes/one.json"}, "scenes/two.json"]})");
    dir.write("templates/marker.json", R"({"name": "Marker", "components": [{"kind": "Journal"}],
      "children": [{"name": "Tip", "position": [0, 1, 0]}]})");
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    tw = std::make_unique<test::TestWorld>(c);
    // The kinds have to be registered before a load, or "Gadget", "Journal" and "Spawner" would be
    // refused as unknown component kinds.
    test::registerFixtureKinds(tw->registry);
    // The sink is a static pointer to a member of this fixture, so the destructor clears it;
    // otherwise it would dangle into the next test.
    test::Journal::sink = &journal;
  }
  ~SceneFileTest() override { test::Journal::sink = nullptr; }
  World& world() { return *tw->world; }
  void scene(const std::string& file, const std::string& text) { dir.write("scenes/" + file, text); }
  // Gives "" for an empty log, so a test that expected a line fails on the comparison instead of
  // reading past the end.
  std::string lastLine() { return world().log().lines().empty() ? "" : world().log().lines().back(); }
};

TEST_F(SceneFileTest, LoadsFieldsReferencesAndEvents) {
  // A refers to B, which comes later in the file, so references can only be resolved once the
  // objects of the whole file are known. The second stop leaves out "speed" to show that list
  // elements keep their defaults too, and the non-ASCII key, label and enum value check that names
  // are taken as UTF-8.
  scene("one.json", R"({"objects": [
    {"name": "Rig", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [{"name": "Pivot"}]},
    {"name": "Box", "tag": "Goods", "layer": 3, "active": false},
    {"name": "A", "components": [{"kind": "Gadget", "fields": {
       "count": 7, "speed": 2.5, "flag": true, "label": "跳跃", "offset": [1, 0, -3], "flavour": "辣",
       "curve": [[0, 0], [1, 2, 0, 0]], "other": "Box", "pivot": "Rig/Pivot", "peer": "B", "速度": 4,
       "stops": [{"marker": "Rig/Pivot", "speed": 1}, {"marker": "Rig"}],
       "onPing": [{"target": "B", "kind": "Gadget", "method": "Ping"},
                  {"target": "B", "kind": "Gadget", "method": "SetCount", "arg": 9},
                  {"target": "Box", "kind": "SceneObject", "method": "SetActive", "arg": true}],
       "onValue": [{"target": "B", "kind": "Gadget", "method": "SetCount"}]}}]},
    {"name": "B", "components": [{"kind": "Gadget"}]}
  ]})");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  auto* a = world().find("A")->getComponent<test::Gadget>();
  auto* b = world().find("B")->getComponent<test::Gadget>();
  // Stops here if either component is missing, since the lines below dereference both.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->count, 7);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->label, "跳跃");
  EXPECT_EQ(a->offset, (Vector3{1, 0, -3}));
  EXPECT_EQ(a->flavour, test::Flavour::辣);
  EXPECT_FLOAT_EQ(a->curve.evaluate(1), 2);
  EXPECT_FLOAT_EQ(a->速度, 4);
  EXPECT_EQ(a->other->name(), "Box");
  // Box was loaded inactive and the reference still finds it; the event below switches it on.
  EXPECT_FALSE(a->other->activeSelf());
  EXPECT_EQ(&a->pivot->object(), world().find("Rig/Pivot"));
  EXPECT_EQ(a->peer.get(), b);
  ASSERT_EQ(a->stops.size(), 2u);
  EXPECT_EQ(a->stops[0].marker->object().name(), "Pivot");
  // The file gives no speed for this stop, so 3 is the field's default.
  EXPECT_FLOAT_EQ(a->stops[1].speed, 3);
  EXPECT_EQ(world().find("Rig")->transform().position(), (Vector3{1, 2, 3}));
  // Pivot has no position of its own, so it sits at its parent's origin whatever the parent's
  // rotation.
  EXPECT_EQ(world().find("Rig/Pivot")->transform().position(), (Vector3{1, 2, 3}));

  // Runs the three listeners in file order. B records two calls, the second with the argument 9
  // stored in the file; the third goes to Box and shows up as its active flag.
  a->onPing.invoke();
  EXPECT_EQ(b->calls, (std::vector<std::string>{"Ping", "SetCount 9"}));
  EXPECT_TRUE(a->other->activeSelf());
  // This listener has no "arg" in the file, so it receives the value given to invoke: 4 replaces
  // the 9 set by onPing.
  a->onValue.invoke(4);
  EXPECT_EQ(b->count, 4);
}

// Children nested `levels` deep under one root, as a scene file.
std::string nestedScene(int levels) {
  // Opens one object per level, puts "Leaf" in the innermost and closes each level with "]}". The
  // leaf counts as a level of its own: nestedScene(2) gives L0, L1, Leaf, which is 3 levels.
  std::string s = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) s += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}

// Loads each bad file over the running scene "One" and checks three things: the log line names the
// place and the reason, the old scene stays active, and its object is still there a frame later.
TEST_F(SceneFileTest, BadFilesAreRefusedWithTheirLocationAndTheSceneStays) {
  struct Case {
    std::string text;
    const char* message;  // expected part of the log line
  };
  // One template that names itself and a pair that name each other, for the two chain cases at the
  // end of the table.
  dir.write("templates/loop.json", R"({"name": "Loop", "components": [{"kind": "Gadget", "fields": {"spawn": "loop"}}]})");
  dir.write("templates/ping.json", R"({"name": "Ping", "components": [{"kind": "Gadget", "fields": {"spawn": "pong"}}]})");
  dir.write("templates/pong.json", R"({"name": "Pong", "components": [{"kind": "Gadget", "fields": {"spawn": "ping"}}]})");
  // Messages are matched as parts of the log line. Columns count from 1: in the first case the
  // brace after the comma is character 27, and an empty scene takes 15 characters, so a NUL right
  // behind it is at column 16 and a second document after a space at column 17. Of 300 opening
  // brackets the 257th is the first beyond the bound of 256, and nestedScene(64) is one level too
  // deep because of its leaf.
  const Case cases[] = {
      {R"({"objects": [{"name": "A",}]})", "scenes/two.json: line 1, column 27: syntax error"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Nope"}]}]})", "/objects/0/components/0/kind: unknown component kind \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"countt": 1}}]}]})",
       "/objects/0/components/0/fields/countt: unknown field \"countt\" of Gadget"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"count": "many"}}]}]})",
       "/objects/0/components/0/fields/count: expected a whole number, got a string"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"other": "Ghost"}}]}]})",
       "/objects/0/components/0/fields/other: no object \"Ghost\" in this file"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"flavour": "Sweet"}}]}]})",
       "fields/flavour: unknown value \"Sweet\""},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {
          "onPing": [{"target": "A", "kind": "Gadget", "method": "Fly"}]}}]}]})",
       "/objects/0/components/0/fields/onPing/0: \"Gadget\" has no method \"Fly\" without argument"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"spawn": "nothing"}}]}]})",
       "fields/spawn: no template \"nothing\""},
      {R"({"objects": [{"name": "A", "children": [{"nom": "B"}]}]})", "/objects/0/children/0/nom: unknown key \"nom\""},
      {R"({"objects": [{"name": "A", "layer": 40}]})", "/objects/0/layer: layer must be 0..31"},
      // What the parser took, or could not take, before.
      {std::string(R"({"objects": []})") + '\0' + R"({"objects": [{"name": "Hidden"}]})",
       "scenes/two.json: line 1, column 16: a NUL byte (JSON text holds none)"},
      {R"({"objects": []} {"objects": []})", "scenes/two.json: line 1, column 17: syntax error"},
      {std::string(300, '[') + std::string(300, ']'), "line 1, column 257: arrays and objects nested deeper than 256 levels"},
      {nestedScene(64), "children nested deeper than 64 levels"},
      {R"({"objects": [{"name": "Box"}, {"name": "A", "components": [{"kind": "Gadget", "fields": {"other": "Box[99999999999]"}}]}]})",
       "fields/other: no object \"Box[99999999999]\" in this file"},
      // Templates that hold themselves are refused with the chain, not followed for ever.
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"spawn": "loop"}}]}]})",
       "fields/spawn: templates/loop.json: /components/0/fields/spawn: templates/loop.json: the template holds itself (loop -> loop)"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"spawn": "ping"}}]}]})",
       "templates/pong.json: /components/0/fields/spawn: templates/ping.json: the template holds itself (ping -> pong -> ping)"},
  };
  // Keeper's Journal records each hook, so an object of a refused file that came alive would add
  // lines to the journal checked at the end.
  scene("one.json", R"({"objects": [{"name": "Keeper", "components": [{"kind": "Journal"}]}]})");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  for (const Case& c : cases) {
    // Cut to 200 characters because the nesting cases are long.
    SCOPED_TRACE(c.text.substr(0, 200));
    scene("two.json", c.text);
    // The refusal is reported by the call itself, not in the later frame.
    EXPECT_FALSE(world().loadScene(1));
    EXPECT_NE(lastLine().find(c.message), std::string::npos) << lastLine();
    EXPECT_NE(lastLine().find("staying in \"One\""), std::string::npos) << lastLine();
    // A load takes effect in the next frame, so this frame would carry out a switch that had been
    // queued despite the refusal.
    world().frame(0.02f);
    EXPECT_EQ(world().activeScene().name, "One");
    EXPECT_NE(world().find("Keeper"), nullptr);
  }
  // Nothing of the refused files ever ran a hook.
  EXPECT_EQ(journal, (std::vector<std::string>{"Keeper:create", "Keeper:enable", "Keeper:loaded 0", "Keeper:start"}));
}

TEST_F(SceneFileTest, NestingUpToTheBoundLoads) {
  // 63 nested levels plus the leaf are exactly the 64 allowed; one more is refused in the test
  // above.
  scene("two.json", nestedScene(63));
  ASSERT_TRUE(world().loadScene(1)) << lastLine();
  world().frame(0.02f);
  const Transform* t = &world().find("L0")->transform();
  int depth = 0;
  // Walks down the single chain of first children, counting steps from L0: 63 steps lead from
  // level 1 to level 64.
  while (t->childCount() > 0) {
    t = t->child(0);
    ++depth;
  }
  EXPECT_EQ(depth, 63);  // 64 levels with the root
  EXPECT_EQ(t->object().name(), "Leaf");
}

TEST_F(SceneFileTest, ACopyWhoseCreationCopiesItselfIsRefusedWithTheChain) {
  dir.write("templates/breeder.json", R"({"name": "Breeder", "components": [{"kind": "Spawner"}]})");
  scene("one.json", R"({"objects": []})");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  // Names the template that a Spawner copies while it is being created. Pointing it at the
  // Spawner's own template makes the copy ask for itself again. It is static, so it is emptied
  // right after the call, before the later copy and other tests.
  test::Spawner::next = Prefab{"breeder"};
  SceneObject* first = world().instantiate(Prefab{"breeder"}, {}, Quaternion::identity());
  test::Spawner::next = {};
  // Only the inner copy is refused; the outer one that triggered it is completed and returned.
  ASSERT_NE(first, nullptr);
  // One object, so the refused inner copy left nothing behind.
  EXPECT_EQ(world().objectCount(), 1u);
  EXPECT_EQ(lastLine(), "Cannot copy template: templates/breeder.json: copying it copies it again (breeder -> breeder); nothing copied");
  // Once that copy is done, the template can be copied again.
  EXPECT_NE(world().instantiate(Prefab{"breeder"}, {}, Quaternion::identity()), nullptr);
  // The template is not barred for good: with next empty, the same copy adds the second object.
  EXPECT_EQ(world().objectCount(), 2u);
}

// Puts a valid scene first and a path leading outside second, then expects the complete list to be
// refused at construction, with one log line that names the entry and the reason.
TEST(BuildList, SceneFilesStayInsideTheAssetFolder) {
  struct Case {
    const char* label;
    // Holds its own JSON quotes, because it is pasted into the build list as it stands.
    std::string entry;
    const char* refusal;
  };
  const Case cases[] = {
      {"an absolute path", "\"/etc/passwd\"", "an absolute path; asset files are named inside "},
      {"dots that lead out", "\"../outside.json\"", "it lies outside "},
      {"dots inside a path", "\"scenes/../../outside.json\"", "it lies outside "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    dir.write("assets/build.json", "{\"scenes\": [\"scenes/a.json\", " + c.entry + "]}");
    dir.write("assets/scenes/a.json", R"({"objects": []})");
    // The file exists, so the refusal must come from where it lies and not from its absence. Its
    // text is looked for in the log line to show that its content was not reported.
    dir.write("outside.json", "secret bytes");
    WorldConfig config = test::TestWorld::defaultConfig();
    // The asset root is a subfolder, which keeps the "outside" file within the test's own
    // directory.
    config.assetRoot = dir.path() / "assets";
    test::TestWorld tw(config);
    // One bad entry empties the list: the valid scenes/a.json is not kept either.
    EXPECT_TRUE(tw->buildList().empty());
    ASSERT_EQ(tw->log().lines().size(), 1u);
    const std::string& line = tw->log().lines()[0];
    // rfind with position 0 tests for a prefix. "/scenes/1" is the second entry, counted from 0.
    EXPECT_EQ(line.rfind("Build list refused: build.json: /scenes/1: the scene file ", 0), 0u) << line;
    EXPECT_NE(line.find(c.refusal), std::string::npos) << line;
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
}

// Covers a path that changes between reading the build list and loading: the name stays the same
// while the link behind it is pointed elsewhere.
TEST(BuildList, ASceneLinkedToAFileOutsideIsRefusedWhenLoaded) {
  test::TempDir dir;
  dir.write("assets/build.json", R"({"scenes": ["scenes/a.json", "scenes/link.json"]})");
  dir.write("assets/scenes/a.json", R"({"objects": [{"name": "Home"}]})");
  dir.write("assets/scenes/real.json", R"({"objects": []})");
  dir.write("elsewhere.json", R"({"objects": [{"name": "Secret"}]})");
  // The link leads to a file inside the assets, so both entries are accepted below.
  std::filesystem::create_symlink(dir.path() / "assets/scenes/real.json", dir.path() / "assets/scenes/link.json");
  WorldConfig config = test::TestWorld::defaultConfig();
  config.assetRoot = dir.path() / "assets";
  test::TestWorld tw(config);
  ASSERT_EQ(tw->buildList().size(), 2u);
  ASSERT_TRUE(tw->loadScene(0));
  tw->frame(0.02f);
  // The link led inside when the list was read; it is checked again at each load.
  std::filesystem::remove(dir.path() / "assets/scenes/link.json");
  // The target is a valid scene holding an object "Secret", so following the link would succeed
  // and be noticed by the last check.
  std::filesystem::create_symlink(dir.path() / "elsewhere.json", dir.path() / "assets/scenes/link.json");
  EXPECT_FALSE(tw->loadScene(1));
  const std::string& line = tw->log().lines().back();
  EXPECT_EQ(line.rfind("Scene refused: scenes/link.json: it lies outside ", 0), 0u) << line;
  EXPECT_NE(line.find("; staying in \"a\""), std::string::npos) << line;
  // A refused asynchronous load still gives a handle, and that handle is done at once, so a caller
  // polling isDone does not wait for ever.
  EXPECT_TRUE(tw->loadSceneAsync(1)->isDone());
  tw->frame(0.02f);
  EXPECT_EQ(tw->activeScene().name, "a");
  EXPECT_EQ(tw->find("Secret"), nullptr);
}

// Opening a FIFO for reading normally blocks until a writer comes. None does here, so a loader
// that opened it that way would hang the test.
TEST(BuildList, AFifoInPlaceOfASceneIsRefusedWithoutWaiting) {
  test::TempDir dir;
  dir.write("assets/build.json", R"({"scenes": ["scenes/a.json", "scenes/pipe.json"]})");
  dir.write("assets/scenes/a.json", R"({"objects": []})");
  ASSERT_EQ(mkfifo((dir.path() / "assets/scenes/pipe.json").c_str(), 0644), 0);
  WorldConfig config = test::TestWorld::defaultConfig();
  config.assetRoot = dir.path() / "assets";
  test::TestWorld tw(config);
  ASSERT_TRUE(tw->loadScene(0));
  tw->frame(0.02f);
  EXPECT_FALSE(tw->loadScene(1));
  EXPECT_EQ(tw->log().lines().back(), "Scene refused: scenes/pipe.json: not a regular file (a FIFO); staying in \"a\"");
}

TEST_F(SceneFileTest, MissingBuildIndexIsRefused) {
  // scenes/two.json is not written in this test, yet the message counts 2 scenes: the list holds
  // entries whether or not their files exist.
  scene("one.json", R"({"objects": []})");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  EXPECT_FALSE(world().loadScene(7));
  EXPECT_EQ(lastLine(), "Cannot load scene: no scene at build index 7 (the build list has 2 scenes); staying in \"One\"");
  EXPECT_FALSE(world().loadScene("Nowhere"));
}

// Fixes the hook order of a load. Objects go parent before child in file order, each with create
// and then enable. The loaded hooks follow with the build index, and the start hooks run last, so
// a start hook can rely on the complete scene.
TEST_F(SceneFileTest, WholeSceneIsCreatedBeforeAnyStartAndLoadedHooksFollow) {
  scene("one.json", R"({"objects": [
    {"name": "P", "components": [{"kind": "Journal"}], "children": [{"name": "C", "components": [{"kind": "Journal"}]}]},
    {"name": "Q", "components": [{"kind": "Journal"}]}]})");
  ASSERT_TRUE(world().loadScene(0));
  EXPECT_TRUE(journal.empty());  // the load takes effect in the next frame
  world().frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"P:create", "P:enable", "C:create", "C:enable", "Q:create", "Q:enable",
                                               "P:loaded 0", "C:loaded 0", "Q:loaded 0", "P:start", "C:start", "Q:start"}));
}

// Loads a second scene with one object marked as kept, and checks both who survives and the order
// in which the old objects leave and the new ones arrive.
TEST_F(SceneFileTest, KeptObjectsSurviveLoadsAndOthersAreUnloaded) {
  scene("one.json", R"({"objects": [{"name": "Keep", "components": [{"kind": "Journal"}]}, {"name": "Go", "components": [{"kind": "Journal"}]}]})");
  scene("two.json", R"({"objects": [{"name": "New", "components": [{"kind": "Journal"}]}]})");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  SceneObject* keep = world().find("Keep");
  world().keepAcrossLoads(*keep);
  // A copy of the scene's identity, to compare with after the switch.
  const Scene first = world().activeScene();
  // Drops the hooks of the first load so that the list below holds those of the switch alone.
  journal.clear();
  ASSERT_TRUE(world().loadScene("two"));
  world().frame(0.02f);
  // The same object at the same address, not a new one with the same name.
  EXPECT_EQ(world().find("Keep"), keep);
  EXPECT_TRUE(keep->keptAcrossLoads());
  // A kept object counts as part of the loaded scene although its own scene is gone.
  EXPECT_TRUE(world().inLoadedScene(*keep));
  EXPECT_EQ(world().find("Go"), nullptr);
  EXPECT_NE(world().activeScene(), first);
  EXPECT_EQ(world().activeScene().buildIndex, 1);
  // Go is torn down before New is created. Keep hears of the new scene with index 1, ahead of New,
  // but is not created, enabled or started again.
  EXPECT_EQ(journal, (std::vector<std::string>{"Go:disable", "Go:destroy", "New:create", "New:enable", "Keep:loaded 1",
                                               "New:loaded 1", "New:start"}));
  // Reloading the same file is a new scene.
  const Scene second = world().activeScene();
  // Same file and same build index, yet the two scenes compare unequal, so the comparison covers
  // more than the index.
  ASSERT_TRUE(world().loadScene(1));
  world().frame(0.02f);
  EXPECT_NE(world().activeScene(), second);
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressOverFramesThenSwitches) {
  scene("one.json", R"({"objects": [{"name": "Old"}]})");
  scene("two.json", R"({"objects": [{"name": "New"}]})");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  auto handle = world().loadSceneAsync(1);
  // The first reading is taken before any frame, hence the leading 0; four frames then give the
  // other values.
  std::vector<float> progress{handle->progress()};
  while (!handle->isDone()) {
    // The old scene stays in place for as long as the handle is not done.
    EXPECT_NE(world().find("Old"), nullptr);
    world().frame(0.02f);
    progress.push_back(handle->progress());
  }
  const std::vector<float> expected{0.f, 0.3f, 0.6f, 0.9f, 1.f};
  // Stops on a length mismatch, because the loop and the exact check below index both lists.
  ASSERT_EQ(progress.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6f) << i;
  // Compared exactly, unlike the loop above, so that code may test for 0.9.
  EXPECT_EQ(progress[3], 0.9f);  // ready reads exactly 0.9
  EXPECT_EQ(world().find("Old"), nullptr);
  EXPECT_NE(world().find("New"), nullptr);
  EXPECT_TRUE(world().activeScene().loaded);
}

// Copies a template with one child and checks its pose and hooks without running a frame in
// between.
TEST_F(SceneFileTest, TemplatesAreCopiedAtAPoseWithHooksAtOnce) {
  scene("one.json", R"({"objects": []})");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  SceneObject* m = world().instantiate(Prefab{"marker"}, {1, 0, 2}, Quaternion::euler(0, 90, 0));
  ASSERT_NE(m, nullptr);
  // Create and enable have run by the time instantiate returns; start has not.
  EXPECT_EQ(journal, (std::vector<std::string>{"Marker:create", "Marker:enable"}));
  EXPECT_EQ(m->transform().position(), (Vector3{1, 0, 2}));
  // Tip's offset (0, 1, 0) lies on the axis of the 90 degree turn, so the turn leaves it alone:
  // (1, 0, 2) + (0, 1, 0) = (1, 1, 2).
  EXPECT_EQ(m->transform().find("Tip")->position(), (Vector3{1, 1, 2}));
  // Template names cannot be used as paths: a name with dots and a slash is refused and null
  // returned.
  EXPECT_EQ(world().instantiate(Prefab{"../x"}, {}, {}), nullptr);
  EXPECT_NE(lastLine().find("is not a plain name"), std::string::npos);
}

TEST_F(SceneFileTest, WritingBackKeepsWhatTheFileSaid) {
  // Two children share the name Pivot, so the reference needs an index, counted from 0: "Pivot[1]"
  // is the one with the tag.
  const std::string text = R"({"objects": [
    {"name": "Rig", "position": [1, 2, 3], "children": [{"name": "Pivot"}, {"name": "Pivot", "tag": "T"}]},
    {"name": "A", "components": [{"kind": "Gadget", "fields": {"count": 7, "label": "跳跃", "pivot": "Rig/Pivot[1]",
       "onPing": [{"target": "Rig", "kind": "SceneObject", "method": "SetActive", "arg": false}]}}]}]})";
  scene("one.json", text);
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.02f);
  world().find("Rig")->setName("Root");  // references follow the objects, not the old names
  // Saves the roots of the active scene; children are written inside their parents.
  Json saved = world().saveObjects(world().rootsOf(world().activeScene().id));
  const Json& fields = saved["objects"][1]["components"][0]["fields"];
  EXPECT_EQ(fields.size(), 4u);  // defaults are left out
  EXPECT_EQ(fields["count"], 7);
  EXPECT_EQ(fields["label"], "跳跃");
  // The path is built anew from the current names, and the index stays because the first Pivot
  // still has the same name.
  EXPECT_EQ(fields["pivot"], "Root/Pivot[1]");
  EXPECT_EQ(fields["onPing"][0]["target"], "Root");
  EXPECT_EQ(fields["onPing"][0]["arg"], false);
  EXPECT_EQ(saved["objects"][0]["position"], Json::parse("[1, 2, 3]"));
}

}  // namespace
}  // namespace jr
