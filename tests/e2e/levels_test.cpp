// Scripted runs of every shipped level and the tutorial, over the shipped assets: each is played
// from its start through its finish; and for every checkpoint, the run enters it, dies, revives
// for free on the revive panel's button, must stand within a metre of the checkpoint's spot on
// the ground, survive the next two seconds without input, and still reach the finish from there.
// A broken run says which level, where on its route and why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e/level_bot.h"
#include "e2e/playthrough.h"
#include "engine/input.h"
#include "engine/layout_rect.h"
#include "engine/animator.h"
#include "engine/model.h"
#include "engine/physics/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "flow/level_manager.h"
#include "game/scene_geometry.h"
#include "level/belt.h"
#include "player/player_controller.h"
#include "player/save_script.h"
#include "support/test_world.h"

namespace jr::e2e {
namespace {

struct Level {
  const char* name;
  int buildIndex;
  std::vector<Move> route;
  std::vector<const char*> checkpoints;  ///< in the order the route enters them
  const char* success;                   ///< the success screen's title
};

// The routes along +z (see tools/scenes/make_scenes.py for the layouts they follow).
const std::vector<Level>& levels() {
  static const std::vector<Level> all{
      {"Level1", 1,
       {jump(11.6f, 15), walk(33), jump(33.6f, 37.5f), walk(47.2f), jump(47.6f, 50.5f), jump(53.3f, 56.5f),
        jump(59.0f, 62.2f), jump(64.7f, 68), walk(76.5f), board("Lift", "P0", 78.6f), ride("Lift", "P1"),
        walk(92)},
       {"Checkpoint1/Trigger", "Checkpoint2/Trigger", "Checkpoint3/Trigger"},
       "过关啦！"},
      {"Level2", 2,
       {jump(11.6f, 15.5f), walk(21.2f), board("Ferry", "P0", 23.6f), ride("Ferry", "P1"), walk(35.5f), walk(59),
        jump(59.6f, 63.5f), walk(75)},
       {"Checkpoint1/Trigger", "Checkpoint2/Trigger"},
       "过关啦！"},
      {"Level3", 3,
       {jump(11.7f, 15.3f), walk(25.2f), jump(25.6f, 29), jump(29.8f, 33.5f), walk(49.2f), board("Lift", "P0", 51.6f),
        ride("Lift", "P1"), walk(71.2f), jump(71.7f, 75.5f), walk(87)},
       {"Checkpoint1/Trigger", "Checkpoint2/Trigger", "Checkpoint3/Trigger"},
       "全部通关！"},
      {"Tutorial", 4,
       {walk(13.2f), jump(13.6f, 17), walk(33.2f), board("Ferry", "P0", 35.6f), ride("Ferry", "P1"), walk(53)},
       {"Hint1/Trigger", "Hint2/Trigger", "Hint3/Trigger", "Hint4/Trigger"},
       "教程完成！"},
  };
  return all;
}

void PrintTo(const Level& level, std::ostream* os) { *os << level.name; }

std::string at(Vector3 p) {
  char b[64];
  std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return b;
}

/// One level loaded on its own, with the bot on its route.
class LevelRun {
 public:
  explicit LevelRun(const Level& level)
      : level_(level), game_(test::assetDir(), data_.path()), bot_(world(), level.route) {
    world().loadScene(level.buildIndex);
    frame();
  }

  World& world() { return game_.world(); }
  LevelBot& bot() { return bot_; }
  double seconds() const { return frames_ / 60.0; }
  Vector3 feet() {
    PlayerController* p = PlayerController::instance.get();
    return p ? p->transform().position() : Vector3::zero();
  }
  int count(const char* line) { return world().log().count(line); }
  void frame() {
    world().frame(1.f / 60.f);
    ++frames_;
    for (auto& watch : watches_) watch();
  }
  void watch(std::function<void()> f) { watches_.push_back(std::move(f)); }

  /// Plays the route until `done` holds; "" or what went wrong, naming the level and the place.
  std::string playUntil(const std::function<bool()>& done, double maxSeconds = 240) {
    const int deaths = count("玩家死亡");
    for (double start = seconds(); seconds() - start < maxSeconds;) {
      if (done()) return "";
      bot_.drive();  // after the end of the route, the player stands and waits
      frame();
      if (count("玩家死亡") > deaths) return failure("the player died");
      if (bot_.moveSeconds() > 40) return failure("the move took over 40 s");
    }
    return failure("it did not get there within " + std::to_string(static_cast<int>(maxSeconds)) + " s");
  }
  bool won() { return count("游戏结束") > 0; }
  std::string failure(const std::string& why) {
    return std::string(level_.name) + ": " + why + " at " + at(feet()) + " during " + bot_.where() + " (" +
           std::to_string(seconds()) + " s in)";
  }

  /// Presses and releases the pointer over an element, a frame each.
  void tap(const std::string& path) {
    SceneObject* o = world().find(path);
    ASSERT_TRUE(o && o->rect()) << path;
    const Rect r = world().system<Ui>().screenRect(*o->rect());
    Input& input = world().system<Input>();
    input.movePointer({r.x + r.width / 2, r.y + r.height / 2});
    input.setMouseButton(0, true);
    frame();
    input.setMouseButton(0, false);
    frame();
  }

 private:
  const Level& level_;
  test::TempDir data_;
  Playthrough game_;
  LevelBot bot_;
  long frames_ = 0;
  std::vector<std::function<void()>> watches_;
};

class LevelRuns : public ::testing::TestWithParam<Level> {};

std::string levelName(const ::testing::TestParamInfo<Level>& info) { return info.param.name; }

TEST_P(LevelRuns, FromTheStartThroughTheFinish) {
  const Level& level = GetParam();
  LevelRun run(level);
  std::vector<std::pair<std::string, Vector3>> spots;
  for (const char* c : level.checkpoints) {
    SceneObject* o = run.world().find(c);
    SaveScript* save = o ? o->getComponent<SaveScript>() : nullptr;
    ASSERT_TRUE(save && save->_savePoint) << c;
    spots.emplace_back(c, save->_savePoint->position());
  }
  std::vector<std::string> seen;  // the checkpoints entered, in order
  int entered = 0;
  run.watch([&] {
    if (run.count("玩家进入记录点") == entered) return;
    entered = run.count("玩家进入记录点");
    for (const auto& [name, spot] : spots)
      if (distance(spot, SaveScript::SavePoint) < 0.01f) seen.push_back(name);
  });
  ASSERT_EQ(run.playUntil([&] { return run.won(); }), "");
  EXPECT_EQ(seen, std::vector<std::string>(level.checkpoints.begin(), level.checkpoints.end())) << level.name;
  // A person takes longer than the bot, who never hesitates or falls.
  std::printf("%s: the route took %.1f s\n", level.name, run.seconds());
  EXPECT_GT(run.seconds(), 15.0) << level.name;
  EXPECT_LT(run.seconds(), 180.0) << level.name;

  // The success screen comes up with the level's title; the on-screen controls are gone.
  for (int i = 0; i < 60; ++i) run.frame();
  SceneObject* success = run.world().find("Success");
  ASSERT_NE(success, nullptr);
  EXPECT_TRUE(success->activeInHierarchy()) << level.name;
  for (const char* control : {"GameCanvas/Joystick", "GameCanvas/JumpButton", "GameCanvas/PauseBtn"}) {
    SceneObject* o = run.world().find(control);
    EXPECT_TRUE(o == nullptr || !o->activeInHierarchy()) << level.name << ": " << control << " still shows";
  }
  SceneObject* words = run.world().find("Success/Card/Words");
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->getComponent<Text>()->text(), level.success);
  // The player cheers (the idle of the animator's success variant) and the fireworks go off over
  // the gate.
  SceneObject* player = run.world().find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->getComponent<Animator>()->currentClip(), "win") << level.name;
  SceneObject* fireworks = run.world().find("Finish/Fireworks");
  ASSERT_NE(fireworks, nullptr);
  ASSERT_FALSE(fireworks->transform().children().empty());
  for (Transform* t : fireworks->transform().children())
    EXPECT_GE(t->object().getComponent<ParticleEmitter>()->bursts(), 1) << level.name << ": " << t->object().name();
  // Its buttons lie inside its card; the next-level button only where there is a next level.
  Ui& ui = run.world().system<Ui>();
  SceneObject* card = run.world().find("Success/Card");
  SceneObject* buttons = run.world().find("Success/Card/Buttons");
  ASSERT_TRUE(card && buttons);
  const Rect c = ui.screenRect(*card->rect());
  for (Transform* b : buttons->transform().children()) {
    const Rect r = ui.screenRect(*b->object().rect());
    EXPECT_TRUE(r.x >= c.x && r.y >= c.y && r.x + r.width <= c.x + c.width && r.y + r.height <= c.y + c.height)
        << level.name << ": " << b->object().name() << " lies outside the success card";
  }
  EXPECT_EQ(run.world().find("Success/Card/Buttons/NextBtn") != nullptr, level.buildIndex != 3)
      << level.name;
  EXPECT_EQ(run.count("玩家死亡"), 0) << level.name;
}

TEST_P(LevelRuns, EveryCheckpointRevivesOnItsSpotAndTheFinishStaysReachable) {
  const Level& level = GetParam();
  for (size_t k = 0; k < level.checkpoints.size(); ++k) {
    SCOPED_TRACE(std::string(level.name) + ", " + level.checkpoints[k]);
    LevelRun run(level);
    SceneObject* checkpoint = run.world().find(level.checkpoints[k]);
    ASSERT_NE(checkpoint, nullptr);
    SaveScript* save = checkpoint->getComponent<SaveScript>();
    ASSERT_TRUE(save && save->_savePoint);
    const Vector3 spot = save->_savePoint->position();
    size_t resumeAt = 0;
    ASSERT_EQ(run.playUntil([&] {
      resumeAt = run.bot().move();
      return distance(SaveScript::SavePoint, spot) < 0.01f;
    }), "");

    // Die: into the net under the level.
    run.bot().release();
    SceneObject* player = run.world().find("Player");
    SceneObject* net = run.world().find("Net");
    ASSERT_TRUE(player && net);
    player->transform().setPosition(net->transform().position());
    for (int i = 0; i < 10 && run.count("玩家死亡") == 0; ++i) run.frame();
    ASSERT_EQ(run.count("玩家死亡"), 1) << run.failure("falling into the net killed nobody");
    SceneObject* revive = run.world().find("GameCanvas/RelivePanel");
    ASSERT_TRUE(revive && revive->activeInHierarchy());

    // Revive for free with the panel's button.
    run.tap("GameCanvas/RelivePanel/Box/ReliveBtn");
    EXPECT_EQ(run.count("玩家重生"), 1) << run.failure("the free revive button did nothing");
    for (int i = 0; i < 30; ++i) run.frame();
    EXPECT_FALSE(revive->activeInHierarchy());
    PlayerController* p = PlayerController::instance.get();
    ASSERT_NE(p, nullptr);
    EXPECT_LT(distance(run.feet(), spot), 1.f) << run.failure("the player revived away from the spot " + at(spot));
    EXPECT_TRUE(p->PlayerOnTheGrounded) << run.failure("the revived player is not on the ground");

    // Two quiet seconds: no death.
    for (int i = 0; i < 120; ++i) run.frame();
    EXPECT_EQ(run.count("玩家死亡"), 1) << run.failure("the player died within two seconds of the revive");
    EXPECT_LT(distance(run.feet(), spot), 1.f) << run.failure("the player did not stay by its spot");

    // And on from there to the finish.
    run.bot().resumeAt(resumeAt);
    EXPECT_EQ(run.playUntil([&] { return run.won(); }), "");
  }
}

// The rubber of every belt runs the way the belt pushes at its push speed, and the belt fills its
// push volume, so the player sees where, which way and how fast it pushes.
TEST_P(LevelRuns, BeltRubberRunsAtTheBeltsSpeed) {
  const Level& level = GetParam();
  LevelRun run(level);
  std::vector<Belt*> belts = run.world().findAll<Belt>();
  ASSERT_FALSE(belts.empty());
  for (Belt* belt : belts) {
    SCOPED_TRACE(std::string(level.name) + ", " + belt->object().name());
    const Transform& t = belt->transform();
    const WorldBox volume = WorldBox::of(*belt->object().getComponent<Collider>());
    int rubbers = 0;
    for (Transform* c : t.children()) {
      const Renderer* r = c->object().getComponent<Renderer>();
      const Model* m = r ? r->shownModel() : nullptr;
      if (!m || std::none_of(m->materials.begin(), m->materials.end(), [](const ModelMaterial& mat) { return mat.scrolls; }))
        continue;
      ++rubbers;
      const Vector3 shown = c->forward() * r->scrollSpeed;  // the rubber's world velocity
      const Vector3 pushed = t.forward() * belt->MoveSpeed;
      EXPECT_LT(distance(shown, pushed), 1e-4f) << c->object().name() << " runs at " << shown.z << " m/s along z, the belt pushes at " << pushed.z;
      const Bounds drawn = r->bounds();
      for (int axis : {0, 2}) {
        EXPECT_NEAR(drawn.min()[axis], volume.min()[axis], 0.02f) << "axis " << axis;
        EXPECT_NEAR(drawn.max()[axis], volume.max()[axis], 0.02f) << "axis " << axis;
      }
    }
    EXPECT_EQ(rubbers, 1);
  }
}

TEST(TutorialRun, ShowsEveryHintInTurn) {
  const Level& level = levels()[3];
  LevelRun run(level);
  std::vector<std::string> shown;
  SceneObject* hints = run.world().find("GameCanvas/Tutorial");
  ASSERT_NE(hints, nullptr);
  int together = 0;  // the most hints shown at once
  run.watch([&] {
    int now = 0;
    for (Transform* t : hints->transform().children()) {
      const std::string name = t->object().name();
      if (!t->object().activeSelf()) continue;
      ++now;
      if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    together = std::max(together, now);
  });
  ASSERT_EQ(run.playUntil([&] { return run.won(); }), "");
  EXPECT_EQ(shown, (std::vector<std::string>{"HintMove", "HintJump", "HintBelt", "HintFerry", "HintFinish"}));
  EXPECT_EQ(together, 1) << "two hints showed at once, one over the other";
}

TEST_P(LevelRuns, ThePausePanelContinuesRestartsAndGoesHome) {
  const Level& level = GetParam();
  struct Case {
    const char* button;
    const char* scene;  // the scene afterwards
  };
  for (const Case& c : {Case{"ContinueBtn", level.name}, Case{"RestartBtn", level.name}, Case{"HomeBtn", "Home"}}) {
    SCOPED_TRACE(std::string(level.name) + ", " + c.button);
    LevelRun run(level);
    for (int i = 0; i < 30; ++i) run.frame();
    const std::uint64_t scene = run.world().activeScene().id;
    run.tap("GameCanvas/PauseBtn");
    SceneObject* pause = run.world().find("PausePanel");
    ASSERT_TRUE(pause && pause->activeInHierarchy());
    EXPECT_EQ(run.world().time().timeScale(), 0.f) << "the game runs on behind the pause panel";
    run.tap(std::string("PausePanel/Box/") + c.button);
    for (int i = 0; i < 3; ++i) run.frame();
    EXPECT_EQ(run.world().activeScene().name, c.scene);
    EXPECT_EQ(run.world().activeScene().id != scene, c.button != std::string("ContinueBtn")) << "a new scene loaded";
    EXPECT_EQ(run.world().time().timeScale(), 1.f) << "the game stays paused after " << c.button;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelRuns, ::testing::ValuesIn(levels()), levelName);

}  // namespace
}  // namespace jr::e2e
