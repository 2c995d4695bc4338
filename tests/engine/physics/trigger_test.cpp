// Trigger reports of the physics step: enter, stay, exit, and how pairs end.

#include <functional>

#include "physics_fixture.h"

namespace jr::test {
namespace {

using Journal = std::vector<std::string>;

/// Moves its own character controller by a fixed displacement in every onStep.
class Walker : public Component {
 public:
  Vector3 perStep;
  void onStep() override { object().getComponent<CharacterController>()->move(perStep); }
};

/// Runs a callback from its own trigger hooks.
class TriggerHook : public Component {
 public:
  std::function<void(Collider&)> onEnter, onStay;
  void onTriggerEnter(Collider& c) override {
    if (onEnter) onEnter(c);
  }
  void onTriggerStay(Collider& c) override {
    if (onStay) onStay(c);
  }
};

struct TriggerTest : PhysicsTest {
  Journal journal;
  TriggerTest() {
    tw.registry.add<Walker>("Walker");
    tw.registry.add<TriggerHook>("TriggerHook");
  }
  template <class C>
  C& logged(C& collider) {
    collider.object().template addComponent<TriggerLog>()->journal = &journal;
    return collider;
  }
  /// The journal so far, emptied.
  Journal take() { return std::exchange(journal, {}); }
};

TEST_F(TriggerTest, EnterOnceThenStayOncePerStepThenExitOnLeaving) {
  logged(box("Zone", {0, 0, 0}, {2, 2, 2}, true));
  SphereCollider& ball = logged(sphere("Ball", {-3, 0, 0}, 0.25f));
  for (float x : {-3.f, -1.f, -0.5f, 0.f, 1.f, 3.f, 3.f}) {
    ball.transform().setPosition({x, 0, 0});
    step();
  }
  EXPECT_EQ(take(), (Journal{"enter:Zone>Ball@2", "enter:Ball>Zone@2", "stay:Zone>Ball@3", "stay:Ball>Zone@3",
                             "stay:Zone>Ball@4", "stay:Ball>Zone@4", "stay:Zone>Ball@5", "stay:Ball>Zone@5",
                             "exit:Zone>Ball@6", "exit:Ball>Zone@6"}));
}

TEST_F(TriggerTest, DisablingOrDestroyingEitherSideEndsThePairWithOneExitAndNoLaterReport) {
  struct Case {
    const char* name;
    std::function<void(World&, BoxCollider& zone, SphereCollider& ball)> end;
    std::function<void(BoxCollider& zone, SphereCollider& ball)> restore;  // empty: gone for good
    Journal exits;
  };
  const std::vector<Case> cases = {
      {"trigger collider disabled", [](World&, BoxCollider& z, SphereCollider&) { z.setEnabled(false); },
       [](BoxCollider& z, SphereCollider&) { z.setEnabled(true); }, {"exit:Zone>Ball@2", "exit:Ball>Zone@2"}},
      {"other collider disabled", [](World&, BoxCollider&, SphereCollider& b) { b.setEnabled(false); },
       [](BoxCollider&, SphereCollider& b) { b.setEnabled(true); }, {"exit:Zone>Ball@2", "exit:Ball>Zone@2"}},
      {"trigger object deactivated", [](World&, BoxCollider& z, SphereCollider&) { z.object().setActive(false); },
       [](BoxCollider& z, SphereCollider&) { z.object().setActive(true); }, {"exit:Ball>Zone@2"}},
      {"other object deactivated", [](World&, BoxCollider&, SphereCollider& b) { b.object().setActive(false); },
       [](BoxCollider&, SphereCollider& b) { b.object().setActive(true); }, {"exit:Zone>Ball@2"}},
      // Destruction takes effect at the end of the frame, after that frame's step still reported.
      {"trigger collider destroyed", [](World& w, BoxCollider& z, SphereCollider&) { w.destroy(z); }, {},
       {"stay:Zone>Ball@3", "stay:Ball>Zone@3", "exit:Zone>Ball@3", "exit:Ball>Zone@3"}},
      {"other object destroyed", [](World& w, BoxCollider&, SphereCollider& b) { w.destroy(b.object()); }, {},
       {"stay:Zone>Ball@3", "stay:Ball>Zone@3", "exit:Zone>Ball@3"}},
  };
  for (const Case& c : cases) {
    struct Run : PhysicsScene {
      Journal journal;
    } t;
    auto& zone = t.box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& ball = t.sphere("Ball", {0, 0, 0}, 0.25f);
    zone.object().addComponent<TriggerLog>()->journal = &t.journal;
    ball.object().addComponent<TriggerLog>()->journal = &t.journal;
    t.step(2);
    ASSERT_EQ(t.journal, (Journal{"enter:Zone>Ball@1", "enter:Ball>Zone@1", "stay:Zone>Ball@2", "stay:Ball>Zone@2"}))
        << c.name;
    t.journal.clear();
    c.end(t.world(), zone, ball);  // destruction waits for the end of the next frame
    t.step(3);
    EXPECT_EQ(t.journal, c.exits) << c.name;
    t.journal.clear();
    if (c.restore) {
      c.restore(zone, ball);
      t.step();
      EXPECT_EQ(t.journal, (Journal{"enter:Zone>Ball@6", "enter:Ball>Zone@6"})) << c.name;
    }
  }
}

TEST_F(TriggerTest, APairThatStartsWhenACharacterMovesInIsReportedInThatStep) {
  logged(box("Zone", {0, 1, 0}, {1, 2, 1}, true));
  CharacterController& cc = logged(character("Player", {-2, 0, 0}));
  cc.object().addComponent<Walker>()->perStep = {0.4f, 0, 0};
  // The capsule (radius 0.5) reaches the zone (x from -0.5) once its object passes x = -1: after
  // the third move, at x = -0.8.
  step(3);
  EXPECT_EQ(take(), (Journal{"enter:Zone>Player@3", "enter:Player>Zone@3"}));
  EXPECT_NEAR(cc.transform().position().x, -0.8f, 1e-4f);
}

TEST_F(TriggerTest, TwoTriggersEnteredInOneStepBothReportInRegistrationOrder) {
  logged(box("B", {0, 0, 0}, {2, 2, 2}, true));  // registered first
  logged(box("A", {1, 0, 0}, {2, 2, 2}, true));
  SphereCollider& ball = logged(sphere("Ball", {-5, 0, 0}, 0.25f));
  step();
  ball.transform().setPosition({0.5f, 0, 0});
  step();
  EXPECT_EQ(take(), (Journal{"enter:B>Ball@2", "enter:Ball>B@2", "enter:A>Ball@2", "enter:Ball>A@2"}));
}

TEST_F(TriggerTest, WithinAStepExitsComeBeforeEntersAndEntersBeforeStays) {
  logged(box("Left", {-3, 0, 0}, {2, 2, 2}, true));
  logged(box("Right", {3, 0, 0}, {2, 2, 2}, true));
  logged(box("Wide", {0, 0, 0}, {10, 2, 2}, true));
  SphereCollider& ball = logged(sphere("Ball", {-3, 0, 0}, 0.25f));
  step();
  take();
  ball.transform().setPosition({3, 0, 0});  // from Left to Right in one step, inside Wide all along
  step();
  EXPECT_EQ(take(), (Journal{"exit:Left>Ball@2", "exit:Ball>Left@2", "enter:Right>Ball@2", "enter:Ball>Right@2",
                             "stay:Wide>Ball@2", "stay:Ball>Wide@2"}));
}

TEST_F(TriggerTest, ReportsGoToEveryEnabledComponentOfBothObjects) {
  BoxCollider& zone = logged(box("Zone", {0, 0, 0}, {2, 2, 2}, true));
  auto* second = zone.object().addComponent<TriggerLog>();
  second->journal = &journal;
  auto* off = zone.object().addComponent<TriggerLog>();
  off->journal = &journal;
  off->setEnabled(false);
  logged(sphere("Ball", {0, 0, 0}, 0.25f));
  step();
  EXPECT_EQ(take(), (Journal{"enter:Zone>Ball@1", "enter:Zone>Ball@1", "enter:Ball>Zone@1"}));
}

TEST_F(TriggerTest, TriggersReportSolidCollidersOnOtherObjectsOnly) {
  BoxCollider& zone = logged(box("Zone", {0, 0, 0}, {2, 2, 2}, true));
  zone.object().addComponent<SphereCollider>()->setRadius(0.2f);  // solid, but on the trigger's own object
  logged(box("OtherTrigger", {1.3f, 0, 0}, {2, 2, 2}, true));      // two triggers never pair
  logged(box("Far", {10, 0, 0}, {1, 1, 1}));          // solid, not touching
  logged(box("Ground", {0, -1.5f, 0}, {4, 1.2f, 4}));  // solid, overlapping the zone's bottom by 0.1
  step(2);
  EXPECT_EQ(take(), (Journal{"enter:Zone>Ground@1", "enter:Ground>Zone@1", "enter:OtherTrigger>Ground@1",
                             "enter:Ground>OtherTrigger@1", "stay:Zone>Ground@2", "stay:Ground>Zone@2",
                             "stay:OtherTrigger>Ground@2", "stay:Ground>OtherTrigger@2"}));
}

TEST_F(TriggerTest, AHookThatDisablesAnotherPairDropsItsPendingReportsWithoutAnExit) {
  logged(box("A", {0, 0, 0}, {2, 2, 2}, true));
  BoxCollider& b = logged(box("B", {1, 0, 0}, {2, 2, 2}, true));
  auto* hook = world().find("A")->addComponent<TriggerHook>();
  hook->onEnter = [&b](Collider&) { b.setEnabled(false); };
  logged(sphere("Ball", {0.5f, 0, 0}, 0.25f));
  step(2);
  // B's enter was still pending when A's hook disabled B: it is dropped, and B never saw an enter,
  // so it gets no exit either.
  EXPECT_EQ(take(), (Journal{"enter:A>Ball@1", "enter:Ball>A@1", "stay:A>Ball@2", "stay:Ball>A@2"}));
}

TEST_F(TriggerTest, AHookThatDisablesTheOtherSideMidReportStopsTheRestOfThatReport) {
  BoxCollider& zone = logged(box("Zone", {0, 0, 0}, {2, 2, 2}, true));
  SphereCollider& ball = logged(sphere("Ball", {0, 0, 0}, 0.25f));
  // A hook on the zone, after its logger, switches the ball's collider off inside the enter.
  zone.object().addComponent<TriggerHook>()->onEnter = [&ball](Collider&) { ball.setEnabled(false); };
  zone.object().addComponent<TriggerLog>()->journal = &journal;
  step(2);
  EXPECT_EQ(take(), (Journal{"enter:Zone>Ball@1", "exit:Zone>Ball@1", "exit:Zone>Ball@1", "exit:Ball>Zone@1"}));
}

TEST_F(TriggerTest, AStayHookThatPushesTheOtherObjectOutEndsWithAnExit) {
  // A belt: every step it shifts what stays inside it by 0.5 along x.
  BoxCollider& belt = logged(box("Belt", {0, 0, 0}, {2, 2, 2}, true));
  belt.object().addComponent<TriggerHook>()->onStay = [](Collider& other) {
    other.transform().translate({0.5f, 0, 0});
  };
  SphereCollider& ball = logged(sphere("Ball", {-0.5f, 0, 0}, 0.25f));
  step(7);
  // Enter at -0.5; the stays push it to 0, 0.5, 1 and 1.5, where it no longer reaches the belt.
  EXPECT_EQ(take(), (Journal{"enter:Belt>Ball@1", "enter:Ball>Belt@1", "stay:Belt>Ball@2", "stay:Ball>Belt@2",
                             "stay:Belt>Ball@3", "stay:Ball>Belt@3", "stay:Belt>Ball@4", "stay:Ball>Belt@4",
                             "stay:Belt>Ball@5", "stay:Ball>Belt@5", "exit:Belt>Ball@6", "exit:Ball>Belt@6"}));
  EXPECT_NEAR(ball.transform().position().x, 1.5f, 1e-5f);
}

TEST_F(TriggerTest, ATriggerSwitchedToSolidEndsItsPairs) {
  BoxCollider& zone = logged(box("Zone", {0, 0, 0}, {2, 2, 2}, true));
  logged(sphere("Ball", {0, 0, 0}, 0.25f));
  step();
  take();
  zone.isTrigger = false;
  step(2);
  EXPECT_EQ(take(), (Journal{"exit:Zone>Ball@2", "exit:Ball>Zone@2"}));
}

}  // namespace
}  // namespace jr::test
