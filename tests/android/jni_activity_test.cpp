// The activity's input and lifecycle over JNI, from Java threads: touches, the back key, pause and
// resume and the surface size are queued and applied on the game's main thread before its next
// frame, in the order sent; a paused game runs no frame and keeps its time and sound; calls that
// nothing receives, or with values the game refuses, say so; 100,000 calls leave nothing behind.

#include <gtest/gtest.h>

#include <thread>

#include "android/jni_host_bridge.h"
#include "engine/audio.h"
#include "engine/engine_kinds.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/store.h"
#include "java_test_support.h"
#include "support/test_world.h"

namespace jr::android {
namespace {

using test::TestActivity;

/// Writes what each frame saw of the input: the touches, the pointer changes in order, the back
/// key, and the thread it ran on.
class InputProbe : public Component {
 public:
  std::vector<std::string> frames;
  std::vector<std::thread::id> threads;
  void onFrame() override {
    const Input& in = world().system<Input>();
    std::string s;
    static const char* phases[] = {"began", "moved", "stationary", "ended", "canceled"};
    for (const Touch& t : in.touches()) {
      s += std::to_string(t.id) + ":" + phases[static_cast<int>(t.phase)] + "@" + formatFloat(t.position.x) + "," +
           formatFloat(t.position.y) + " ";
    }
    s += "|";
    static const char* actions[] = {"down", "move", "up", "cancel"};
    for (const PointerChange& c : in.pointerChanges()) {
      s += " " + std::to_string(c.pointerId) + actions[static_cast<int>(c.action)];
    }
    if (in.keyDown(Key::Escape)) s += " | back";
    frames.push_back(s);
    threads.push_back(std::this_thread::get_id());
  }
};

struct ActivityTest : ::testing::Test {
  JNIEnv* env = test::mainEnv();
  JniBinding binding{env};
  jr::test::TempDir dir;
  std::unique_ptr<jr::test::TestWorld> tw;
  InputProbe* probe = nullptr;
  ActivityEvents activity;

  ActivityTest() {
    EmbeddedJvm::clearOutput();
    WorldConfig config = jr::test::TestWorld::defaultConfig();
    config.storePath = (dir.path() / "prefs.db").string();
    tw = std::make_unique<jr::test::TestWorld>(config);
    register_engine_kinds(tw->registry);
    tw->registry.add<InputProbe>("InputProbe");
    installPresentationSystems(world());
    probe = world().createObject("Probe").addComponent<InputProbe>();
    world().frame(0.02f);
    probe->frames.clear();
    probe->threads.clear();
  }
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck());
    const std::string printed = EmbeddedJvm::output();
    EXPECT_TRUE(printed.empty()) << "the VM printed:\n" << printed.substr(0, 2000);
  }
  World& world() { return *tw->world; }
  std::string send(const std::string& program) { return TestActivity::inputFromJavaThread(env, program); }
};

TEST_F(ActivityTest, EventsFromAJavaThreadAreAppliedOnTheMainThreadInTheNextFrameInOrder) {
  ActivityRoute route(activity);
  EXPECT_EQ(send("surface 800 600\n"
                 "touch 1 0 100 50\n"
                 "touch 2 0 700 500\n"
                 "touch 1 2 110 60\n"
                 "touch 1 2 120 70\n"
                 "back\n"
                 "touch 2 1 705 505"),
            "1111111");
  // Queued, not applied: the Java thread ran no game code.
  EXPECT_TRUE(world().system<Input>().touches().empty());
  EXPECT_EQ(world().system<Screen>().size(), (Vector2{1280, 720}));
  EXPECT_EQ(activity.queued(), 6u) << "the two movements of pointer 1 are one";
  EXPECT_TRUE(activity.runFrame(world(), 0.02f));
  // The surface came first, so the touches count from its lower left: y = 600 - y.
  ASSERT_EQ(probe->frames.size(), 1u);
  EXPECT_EQ(probe->frames[0], "1:began@120,530 2:ended@705,95 | 1down 2down 1move 2move 2up | back");
  EXPECT_EQ(probe->threads[0], std::this_thread::get_id());
  EXPECT_EQ(world().system<Screen>().size(), (Vector2{800, 600}));

  EXPECT_EQ(send("touch 1 1 120 70\ntouch 3 0 10 10\ntouch 4 0 20 20\ntouch 0 3 0 0"), "1111");
  EXPECT_TRUE(activity.runFrame(world(), 0.02f));
  EXPECT_EQ(probe->frames[1], "1:ended@120,530 3:canceled@10,590 4:canceled@20,580 | 1up 3down 4down 3cancel 4cancel");
  EXPECT_TRUE(activity.runFrame(world(), 0.02f));
  EXPECT_EQ(probe->frames[2], "|") << "nothing is held any more";
}

TEST_F(ActivityTest, APausedGameRunsNoFrameAndGoesOnFromWhereItHeld) {
  ActivityRoute route(activity);
  auto* music = world().createObject("Music").addComponent<AudioSource>();
  music->clip = AudioClipRef::make("theme", 60.f, "");
  music->play();
  world().store().setInt("EnteredLevel", 3);
  world().runFrames(10, 0.02f);
  const double time = world().time().time();
  const float played = music->time();

  EXPECT_EQ(send("pause"), "1");
  const size_t frames = probe->frames.size();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(activity.runFrame(world(), 0.02f, 0.01));
  EXPECT_TRUE(activity.paused());
  EXPECT_EQ(probe->frames.size(), frames);
  EXPECT_EQ(world().time().time(), time);
  EXPECT_EQ(music->time(), played);
  EXPECT_TRUE(music->isPlaying());
  // What the game wrote is in the file for any other reader while the activity is paused.
  {
    Log otherLog;
    Store other(world().store().path(), otherLog);
    EXPECT_EQ(other.getInt("EnteredLevel", 0), 3);
  }
  // Resumed and paused again before a frame: still paused; then resumed.
  EXPECT_EQ(send("resume\npause"), "11");
  EXPECT_FALSE(activity.runFrame(world(), 0.02f, 0.01));
  EXPECT_EQ(send("resume"), "1");
  EXPECT_TRUE(activity.runFrame(world(), 0.02f));
  EXPECT_FALSE(activity.paused());
  EXPECT_NEAR(world().time().time(), time + 0.02, 1e-6) << "the paused time is not caught up";
  EXPECT_NEAR(music->time(), played + 0.02f, 1e-4f);
}

TEST_F(ActivityTest, CallsThatNothingReceivesOrThatAreRefusedReturnFalse) {
  EXPECT_EQ(send("touch 0 0 1 1\npause\nresume\nback\nsurface 10 10"), "00000") << "no game is running";
  ActivityRoute route(activity);
  EXPECT_EQ(send("touch 32 0 1 1\ntouch -1 0 1 1\ntouch 0 5 1 1\ntouch 0 0 NaN 1\nsurface 0 600\ntouch 31 0 1 1"),
            "000001");
  EXPECT_EQ(activity.queued(), 1u);
}

// -Xcheck:jni reports a native that leaves local references behind or misuses the VM; the
// natives make none, and the queue stays small however many calls come between two frames.
TEST_F(ActivityTest, AHundredThousandCallsWhileTheGameRunsLeaveNothingBehind) {
  ActivityRoute route(activity);
  constexpr int kCalls = 100000;
  TestActivity::startFlood(env, kCalls);
  int frames = 0;
  size_t mostQueued = 0;
  while (TestActivity::floodRunning(env)) {
    mostQueued = std::max(mostQueued, activity.queued());
    frames += activity.runFrame(world(), 0.02f, 0.001) ? 1 : 0;
  }
  EXPECT_EQ(TestActivity::joinFlood(env), kCalls);
  // The flood ends with a cancel and a resume: once they are applied nothing is held.
  while (activity.queued() > 0 || activity.paused()) activity.runFrame(world(), 0.02f, 0.001);
  activity.runFrame(world(), 0.02f);
  EXPECT_GT(frames, 0);
  EXPECT_TRUE(world().system<Input>().touches().empty());
  // Of each eight calls the three movements of one pointer collapse into one event.
  EXPECT_LE(mostQueued, static_cast<size_t>(kCalls / 8 * 6 + 2));
  for (const std::thread::id& t : probe->threads) EXPECT_EQ(t, std::this_thread::get_id());
  // TearDown checks that the VM printed nothing.
}

}  // namespace
}  // namespace jr::android
