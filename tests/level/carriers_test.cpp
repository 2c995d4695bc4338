// Carriers (motion) and movers (movement): straight moves at a constant speed per physics step.

#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "level/motion.h"
#include "level/movement.h"

namespace jr::test {
namespace {

using MoverTest = LevelTest;

// A bare object with a transform and no collider, so it can serve as a target without getting in
// the way of a carrier's scan.
SceneObject& marker(World& w, const std::string& name, Vector3 p) {
  SceneObject& o = w.createObject(name);
  o.transform().setPosition(p);
  return o;
}

TEST_F(MoverTest, MovesToItsTargetAtStartAndSnapsOntoIt) {
  SceneObject& target = marker(world(), "Target", {1, 2.5f, 0});
  SceneObject& gate = world().createObject("Gate");
  auto* m = gate.addComponent<movement>();
  // Set before the first frame, because the setup in that frame reads the target and starts the
  // move.
  m->TorgetPosition = &target.transform();
  steps(1);  // first-frame setup starts the move
  EXPECT_TRUE(log().contains("移动向:(1,2.5,0)"));
  EXPECT_TRUE(m->inMove);
  // The first move came with that frame's physics step. 2.693 units at 0.04 per step: after 66
  // moves 0.053 is left (more than 0.044), the 67th brings it within reach and it snaps.
  steps(65);
  EXPECT_TRUE(m->inMove);
  EXPECT_GT(distance(gate.transform().position(), target.transform().position()), 0.044f);
  steps(1);
  EXPECT_FALSE(m->inMove);
  // Exact equality holds because the last move copies the target's position; sums of 0.04 steps
  // would be slightly off.
  EXPECT_EQ(gate.transform().position(), target.transform().position());
}

// At 2 units per second and 0.02 s per step, each move covers 0.04, so five moves reach z = 0.2.
// The target is 10 away, which keeps the final snap out of the measurement.
TEST_F(MoverTest, EachStepCoversSpeedTimesStep) {
  SceneObject& target = marker(world(), "Target", {0, 0, 10});
  SceneObject& gate = world().createObject("Gate");
  auto* m = gate.addComponent<movement>();
  m->TorgetPosition = &target.transform();
  for (int i = 1; i <= 5; ++i) {
    steps(1);  // one physics step, one move
    EXPECT_NEAR(gate.transform().position().z, 0.04f * static_cast<float>(i), 1e-5f);
  }
}

TEST_F(MoverTest, IgnoresRequestsWhileMovingAndTakesThemWhenIdle) {
  SceneObject& first = marker(world(), "First", {0, 0, 1});
  SceneObject& second = marker(world(), "Second", {0, 0, -1});
  SceneObject& gate = world().createObject("Gate");
  auto* m = gate.addComponent<movement>();
  m->TorgetPosition = &first.transform();
  // Three moves cover 0.12 of the 1 unit, so the request below comes in the middle of the move.
  steps(3);
  m->MoveToTarget(&second);  // ignored: a move runs, and it is not queued
  EXPECT_EQ(log().count("移动向:(0,0,-1)"), 0);
  // The first move needs 24 steps in all: 0.96 leaves 0.04, which is within the 0.044 reach. Had
  // the ignored request been queued, the gate would by now have left the first target.
  steps(40);
  EXPECT_EQ(gate.transform().position(), (Vector3{0, 0, 1}));
  EXPECT_FALSE(m->inMove);
  m->MoveToTarget(&second);
  EXPECT_EQ(log().count("移动向:(0,0,-1)"), 1);
  // From z = 1 to z = -1 is 2 units, or 49 moves, so 60 steps are enough.
  steps(60);
  EXPECT_EQ(gate.transform().position(), (Vector3{0, 0, -1}));
}

TEST_F(MoverTest, FollowsAMovingTarget) {
  SceneObject& target = marker(world(), "Target", {0, 0, 2});
  SceneObject& gate = world().createObject("Gate");
  gate.addComponent<movement>()->TorgetPosition = &target.transform();
  steps(10);
  // The gate has come about 0.4 units along z when the target jumps. To end on the new spot it
  // must read the target's position anew and recompute its direction as it goes, not keep those
  // from the start.
  place(target, {2, 0, 0});
  steps(200);
  EXPECT_EQ(gate.transform().position(), (Vector3{2, 0, 0}));
}

TEST_F(MoverTest, SpeedZeroNeverArrivesAndTimeScaleZeroHolds) {
  SceneObject& target = marker(world(), "Target", {0, 0, 2});
  SceneObject& gate = world().createObject("Gate");
  auto* m = gate.addComponent<movement>();
  m->TorgetPosition = &target.transform();
  m->moveSpeed = 0;
  steps(100);
  EXPECT_TRUE(m->inMove);
  EXPECT_EQ(gate.transform().position(), Vector3::zero());

  // Giving the speed back first means that the stillness below can come from the time scale alone.
  m->moveSpeed = 2;  // the running routine reads the speed at every step
  world().time().setTimeScale(0);
  const Vector3 held = gate.transform().position();
  steps(100);
  EXPECT_EQ(gate.transform().position(), held);
}

// ---- Carrier --------------------------------------------------------------------------------

struct CarrierTest : LevelTest {
  // These point to objects the world owns and stay null until build() has run, so each test calls
  // build() first.
  SceneObject* carrier = nullptr;
  SceneObject* scan = nullptr;
  SceneObject* goal = nullptr;
  motion* m = nullptr;
  // A count and not a flag, so a second firing of FinishEvent would be noticed.
  int finished = 0;

  // A carrier at the origin that is its own Picker, scanning upward from (0, 0.5, 0), with its
  // target at `goalAt`.
  void build(Vector3 goalAt) {
    carrier = &world().createObject("Carrier");
    // The scan point is a child of the carrier, so it moves along with it.
    scan = &world().createObject("Scan", &carrier->transform());
    scan->transform().setLocalPosition({0, 0.5f, 0});
    goal = &marker(world(), "Goal", goalAt);
    m = carrier->addComponent<motion>();
    m->PickUpPoint = &scan->transform();
    // Picked-up goods become children of the Picker; as that is the carrier itself, they travel
    // with its transform.
    m->Picker = &carrier->transform();
    m->GoodPosition = &goal->transform();
    m->FinishEvent.addListener([this] { ++finished; });
  }
  // Makes a 0.5-sided box that the upward scan can hit. The tag decides whether it is picked up:
  // another tag turns it into an obstacle. At height 3 its underside is 2.25 above the scan point.
  SceneObject& goods(const std::string& name, Vector3 at, const char* tag = "Goods") {
    SceneObject& g = box(name, at, {0.5f, 0.5f, 0.5f});
    g.setTag(tag);
    return g;
  }
};

TEST_F(CarrierTest, PicksUpGoodsCarriesThemAndReleasesThemAtTheTarget) {
  build({4, 0, 0});
  SceneObject& g = goods("Crate", {0, 3, 0});
  // One frame is enough to scan, attach and start the move, but not to travel: the carrier's first
  // 0.04 comes with the next step.
  world().frame(kStep);
  EXPECT_TRUE(log().contains("拾取到货物"));
  EXPECT_TRUE(log().contains("移动向:(4,0,0)"));
  EXPECT_EQ(m->Good.get(), &g);
  EXPECT_EQ(g.transform().parent(), &carrier->transform());
  EXPECT_EQ(g.transform().position(), (Vector3{0, 3, 0}));  // world position kept
  EXPECT_TRUE(m->inMove);

  steps(1);
  EXPECT_NEAR(carrier->transform().position().x, 0.04f, 1e-5f);  // 2 units/s × 0.02 s
  EXPECT_NEAR(g.transform().position().x, 0.04f, 1e-5f);         // the goods ride along
  // Four units take 99 moves, 3.96 plus the snap, so 200 steps leave plenty of room and also show
  // that nothing moves after the finish.
  steps(200);
  EXPECT_EQ(carrier->transform().position(), (Vector3{4, 0, 0}));
  EXPECT_EQ(g.transform().parent(), nullptr);
  // The crate keeps its world position when it is released: it has moved 4 along x with the
  // carrier and is still at height 3.
  EXPECT_EQ(g.transform().position(), (Vector3{4, 3, 0}));
  EXPECT_FALSE(m->inMove);
  EXPECT_EQ(finished, 1);
}

TEST_F(CarrierTest, SnapsOnceWithinOnePointOneStepsOfTheTarget) {
  // 0.12 units away: the first 0.04 step leaves 0.08, the second 0.04 (< 0.044), so it snaps.
  build({0.12f, 0, 0});
  goods("Crate", {0, 3, 0});
  world().frame(kStep);
  steps(1);
  EXPECT_NEAR(carrier->transform().position().x, 0.04f, 1e-5f);
  EXPECT_EQ(finished, 0);
  steps(1);
  EXPECT_EQ(carrier->transform().position(), (Vector3{0.12f, 0, 0}));
  EXPECT_EQ(finished, 1);
}

// 0.03 is within the 0.044 reach from the outset, so the carrier snaps, releases the goods and
// fires the event without waiting for a physics step.
TEST_F(CarrierTest, APickerAlreadyAtTheTargetFinishesInThePickUpFrame) {
  build({0.03f, 0, 0});
  SceneObject& g = goods("Crate", {0, 3, 0});
  world().frame(kStep);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(carrier->transform().position(), (Vector3{0.03f, 0, 0}));
  EXPECT_EQ(g.transform().parent(), nullptr);
  EXPECT_FALSE(m->inMove);
}

// The scan takes the nearest hit alone: the shelf at height 2 hides the crate at height 4,
// whatever the crate's tag.
TEST_F(CarrierTest, UntaggedObjectsAreIgnoredAndHideGoodsBehindThem) {
  build({4, 0, 0});
  SceneObject& shelf = goods("Shelf", {0, 2, 0}, "Untagged");
  goods("Crate", {0, 4, 0});
  world().runFrames(5, kStep);
  EXPECT_FALSE(log().contains("拾取到货物"));
  EXPECT_FALSE(m->Good);
  // The hit is stored even when its tag does not match, so this field being set does not mean that
  // goods were picked up.
  EXPECT_EQ(m->_rayhit.collider.get(), shelf.getComponent<Collider>());  // the scan goes on
  world().destroy(shelf);
  world().runFrames(2, kStep);
  EXPECT_EQ(log().count("拾取到货物"), 1);
}

TEST_F(CarrierTest, NeverScansAgainAfterItsFirstPickUp) {
  build({0.03f, 0, 0});
  goods("First", {0, 3, 0});
  world().frame(kStep);
  ASSERT_EQ(finished, 1);
  // Placed above the carrier's new position at x = 0.03, where a renewed scan would meet it.
  SceneObject& second = goods("Second", {0.03f, 3, 0});
  world().runFrames(10, kStep);
  EXPECT_EQ(log().count("拾取到货物"), 1);
  EXPECT_EQ(second.transform().parent(), nullptr);
  EXPECT_EQ(finished, 1);
}

TEST_F(CarrierTest, HoldsWhileTheTimeScaleIsZero) {
  build({4, 0, 0});
  goods("Crate", {0, 3, 0});
  world().frame(kStep);
  steps(5);
  const Vector3 held = carrier->transform().position();
  world().time().setTimeScale(0);
  steps(50);
  EXPECT_EQ(carrier->transform().position(), held);
  // The move is suspended and not cancelled, so inMove stays true.
  EXPECT_TRUE(m->inMove);
}

}  // namespace
}  // namespace jr::test
