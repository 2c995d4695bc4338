// Checkpoints: the player walking into trigger volumes on the real physics.

#include <gtest/gtest.h>

#include <algorithm>

#include "player/save_script.h"
#include "player_fixture.h"

namespace jr {
namespace {

using test::GameWorld;

// Walks a player through box triggers and checks what SaveScript does on entry: it runs its event,
// stores the respawn spot in the static SavePoint, logs a line and disables the renderer.
// SavePoint is shared by all checkpoints, so the last one entered wins. Tests add checkpoints
// first and then step once, after which SavePoint holds the player's start position.
struct CheckpointTest : ::testing::Test {
  GameWorld g;
  PlayerController* player = nullptr;
  void SetUp() override {
    test::addBox(*g, "Floor", {0, -0.5f, 0}, {60, 1, 60});
    test::addRig(*g);
    player = &test::addPlayer(*g, {0, 0.08f, 0});
  }
  /// A trigger volume with a renderer and its respawn spot as first child.
  SaveScript& addCheckpoint(const std::string& name, Vector3 at, Vector3 spot) {
    SceneObject& o = g->createObject(name);
    o.transform().setPosition(at);
    auto* box = o.addComponent<BoxCollider>();
    box->setSize({2, 3, 2});
    box->isTrigger = true;
    o.addComponent<Renderer>();
    SceneObject& s = g->createObject(name + "Spot", &o.transform());
    // The spot is in world space although its object is a child: a spot at z = 6 under a volume at
    // z = 5 is stored as 6, not 11.
    s.transform().setPosition(spot);
    auto* save = o.addComponent<SaveScript>();
    // Must follow the creation of the spot, since the first child is what ends up in _savePoint.
    save->Reset();
    return *save;
  }
};

TEST_F(CheckpointTest, EnteringRunsTheEventLogsStoresTheSpotAndHidesTheVolume) {
  SaveScript& cp = addCheckpoint("A", {0, 1.5f, 5}, {0, 0, 6});
  EXPECT_EQ(cp._savePoint.get(), &g->find("A/ASpot")->transform());
  std::vector<Vector3> seenByEvent;
  cp.SaveEvent.addListener([&] {
    seenByEvent.push_back(SaveScript::SavePoint);
    g.log().write("event");
  });
  g.step();
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{0, 0.08f, 0}));  // the level start
  player->InputBtJoy({0, 1});
  g.step(40);
  ASSERT_EQ(seenByEvent.size(), 1u);
  EXPECT_EQ(seenByEvent[0], (Vector3{0, 0.08f, 0}));  // the event runs before the new point is stored
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{0, 0, 6}));
  const auto& lines = g.log().lines();
  auto event = std::find(lines.begin(), lines.end(), "event");
  ASSERT_NE(event, lines.end());
  ASSERT_NE(event + 1, lines.end());
  // The script's own line comes directly after the listener's, so the event also runs before the
  // log entry.
  EXPECT_EQ(*(event + 1), "玩家进入记录点");
  EXPECT_FALSE(cp.object().getComponent<Renderer>()->enabled());
}

TEST_F(CheckpointTest, EnteringAThenBThenAAgainLeavesAsSpot) {
  addCheckpoint("A", {0, 1.5f, 4}, {1, 0, 4});
  addCheckpoint("B", {0, 1.5f, 10}, {2, 0, 10});
  g.step();
  player->InputBtJoy({0, 1});
  // The walk must carry the player clear of B, which spans z = 9 to 11; turning round inside it
  // would give no second entry and a count of 3. The fourth entry shows that a hidden checkpoint
  // still triggers.
  g.step(130);  // through A, then B
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{2, 0, 10}));
  player->InputBtJoy({0, -1});
  g.step(130);  // back through B, then A
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{1, 0, 4}));
  EXPECT_EQ(g.log().count("玩家进入记录点"), 4);
}

TEST_F(CheckpointTest, ASolidObjectWithoutAPlayerPassesWithoutEffect) {
  SaveScript& cp = addCheckpoint("A", {5, 1.5f, 0}, {5, 0, 1});
  SceneObject& crate = test::addBox(*g, "Crate", {5, 6, 0}, {0.5f, 0.5f, 0.5f});
  g.step();
  for (int i = 0; i < 30; ++i) {
    // Thirty moves of 0.2 lower the crate from y = 6 to 0, through a volume spanning 0 to 3, while
    // the player stays outside at x = 0.
    crate.transform().translate({0, -0.2f, 0});
    g.step();
  }
  EXPECT_EQ(g.log().count("玩家进入记录点"), 0);
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{0, 0.08f, 0}));
  EXPECT_TRUE(cp.object().getComponent<Renderer>()->enabled());
}

}  // namespace
}  // namespace jr
