// The JNI host bridge against a real Java VM (started once per test process with -Xcheck:jni):
// host calls into a Java test activity, their failures, reference hygiene, thread attachment, and
// host messages from Java threads into the world.

#include <gtest/gtest.h>

#include <thread>

#include "android/jni_host_bridge.h"
#include "java_test_support.h"
#include "support/test_world.h"

namespace jr::android {
namespace {

using test::RecordedCall;
using test::TestActivity;

/// Anything the VM printed (warnings of -Xcheck:jni) fails the test that caused it.
struct JniTest : ::testing::Test {
  JNIEnv* env = test::mainEnv();
  // Drops what was printed before this test, so that TearDown blames only this test's own output.
  JniTest() { EmbeddedJvm::clearOutput(); }
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck());
    const std::string printed = EmbeddedJvm::output();
    EXPECT_TRUE(printed.empty()) << "the VM printed:\n" << printed.substr(0, 2000);
  }
};

/// A bound class, a bridge and a current test activity.
struct BridgeTest : JniTest {
  // Members are built in this order and destroyed in reverse, so the binding exists before the
  // bridge that takes it and outlives it.
  JniBinding binding{env};
  JniHostBridge bridge{binding};
  TestActivity activity{env};
  BridgeTest() { activity.makeCurrent(); }
  // The destructor body runs before the members are destroyed, so the Java side lets go of the
  // activity before TestActivity deletes its references.
  ~BridgeTest() override { test::setCurrentActivity(env, nullptr); }

  /// One host call as the game makes it: the bridge's failure text, or "" when it went through.
  std::string call(const std::string& method, const std::vector<std::string>& args = {}) {
    // The three steps are kept separate so that the HostError text can be compared; callHost
    // reports only true or false. Both HostRefs leave scope on success and on failure, and the
    // tests then expect heldReferences() to be 0.
    try {
      HostRef player = bridge.playerClass();
      HostRef current = bridge.currentActivity(player);
      bridge.callVoid(current, method, args);
      return "";
    } catch (const HostError& e) {
      return e.what();
    }
  }
};

TEST_F(BridgeTest, EachCallArrivesWithItsArgumentsInOrder) {
  // The rows cover no arguments, empty strings, and text with characters outside the 16-bit range,
  // which Java stores as surrogate pairs. The last parts of each row become the arguments, and the
  // same table is then the expected recording.
  const std::vector<RecordedCall> calls = {
      {"ShowADOnPause"},
      {"ShowVideo", "QV_RewardManager", "RewardCallBack", ""},
      {"SetEmail", "QV_EmailManager", "setEmail", "12345"},
      {"ShowADOnStart"},
      {"SetEmail", "客服", "", "表情😀 and \xF0\x9F\x8E\xAE"},
      {"ShowVideo", "", "", ""},
  };
  for (const RecordedCall& c : calls) {
    EXPECT_EQ(call(c[0], std::vector<std::string>(c.begin() + 1, c.end())), "") << c[0];
  }
  EXPECT_EQ(activity.takeCalls(), calls);
  EXPECT_EQ(bridge.heldReferences(), 0);
}

TEST_F(BridgeTest, MissingAndThrowingMethodsFailWithTheJavaExceptionCleared) {
  struct Case {
    std::string method;
    std::vector<std::string> args;
    std::string error;
  };
  // The lookup depends on the number of arguments as well as the name: ShowVideo is missing here
  // with none, although the other tests call it with three strings. Only the last row reaches a
  // Java method, which then throws.
  const Case cases[] = {
      {"ShowADOnBack", {}, "the activity (com.jumprun.test.TestActivity) has no void method ShowADOnBack()"},
      {"KestuExit", {}, "the activity (com.jumprun.test.TestActivity) has no void method KestuExit()"},
      {"ShowADOnAnyWhere", {"QV_ADManager"},
       "the activity (com.jumprun.test.TestActivity) has no void method ShowADOnAnyWhere(String)"},
      {"ShowVideo", {}, "the activity (com.jumprun.test.TestActivity) has no void method ShowVideo()"},
      {"ShowVIVO", {}, "the activity (com.jumprun.test.TestActivity) has no void method ShowVIVO()"},  // static
      {"ShowTestChaPing", {}, "the activity (com.jumprun.test.TestActivity) has no void method ShowTestChaPing()"},
      {"ShowADOnFinish", {}, "ShowADOnFinish() threw java.lang.IllegalStateException: advertisement service down"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.method, c.args), c.error);
    EXPECT_FALSE(env->ExceptionCheck()) << c.method;
    // A working call straight after each failure shows that the failure left nothing pending that
    // would disturb the next one.
    EXPECT_EQ(call("ShowADOnPause"), "") << "a call after " << c.method;
  }
  // A missing method leaves no record, while ShowADOnFinish is recorded before it throws. The
  // seven rows therefore give eight entries: seven ShowADOnPause, with ShowADOnFinish just before
  // the last.
  std::vector<RecordedCall> expected;
  for (const Case& c : cases) {
    if (c.method == "ShowADOnFinish") expected.push_back({"ShowADOnFinish"});
    expected.push_back({"ShowADOnPause"});
  }
  EXPECT_EQ(activity.takeCalls(), expected);
  EXPECT_EQ(bridge.heldReferences(), 0);
}

TEST_F(BridgeTest, NoCurrentActivityFailsAndCallHostReportsIt) {
  test::setCurrentActivity(env, nullptr);
  EXPECT_EQ(call("ShowADOnPause"),
            "no current activity (HostBridge.setCurrentActivity was not called, or with null)");
  // callHost reports the same failure as false instead of throwing.
  EXPECT_FALSE(callHost(bridge, "ShowADOnPause"));
  activity.makeCurrent();
  EXPECT_TRUE(callHost(bridge, "ShowADOnPause"));
  EXPECT_FALSE(callHost(bridge, "ShowADOnBack"));
  // Only the call made after makeCurrent() got through; neither the calls without an activity nor
  // the missing method left a record.
  EXPECT_EQ(activity.takeCalls(), (std::vector<RecordedCall>{{"ShowADOnPause"}}));
  EXPECT_EQ(bridge.heldReferences(), 0);
}

TEST_F(BridgeTest, ANativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
  ASSERT_EQ(TestActivity::threadsNamed(env, "jumprun native"), 0);
  int during = -1;
  std::thread worker([&] {
    EXPECT_TRUE(callHost(bridge, "ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}));
    EXPECT_FALSE(callHost(bridge, "ShowADOnBack"));
    EXPECT_TRUE(callHost(bridge, "ShowADOnPause"));
    // A JNIEnv belongs to one thread, so the worker must fetch its own instead of using the
    // fixture's env.
    JNIEnv* workerEnv = threadEnv(binding.vm());
    during = TestActivity::threadsNamed(workerEnv, "jumprun native");
  });
  // The join also orders the worker's write to during before the read below, and lets the thread
  // finish detaching before the threads are counted again.
  worker.join();
  // One after three host calls: the thread is attached once and stays attached between calls.
  EXPECT_EQ(during, 1);
  EXPECT_EQ(activity.lastThread(), "jumprun native");
  EXPECT_EQ(TestActivity::threadsNamed(env, "jumprun native"), 0);
  EXPECT_EQ(activity.takeCalls(),
            (std::vector<RecordedCall>{{"ShowVideo", "QV_RewardManager", "RewardCallBack", ""}, {"ShowADOnPause"}}));
  // The main thread was attached when the VM started and stays as it is.
  EXPECT_TRUE(callHost(bridge, "ShowADOnStart"));
  EXPECT_NE(activity.lastThread(), "jumprun native");
}

// -Xcheck:jni warns as soon as a local frame holds more references than the capacity it was
// pushed with plus 32. A leak of one reference per call into the caller's frame (pushed with 16)
// is reported within the first 50 calls.
TEST_F(BridgeTest, NoLocalReferenceLeaksOverAHundredThousandCalls) {
  // With recording off the calls are checked through callCount, which keeps counting.
  activity.setRecording(false);
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  int failures = 0;
  for (int i = 0; i < 100000; ++i) {
    switch (i % 5) {
      // Each bool adds 0 or 1. The negation counts a call that should have worked but failed; the
      // two cases without it count a call that should have failed but worked.
      case 0: failures += !callHost(bridge, "ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}); break;
      case 1: failures += !callHost(bridge, "ShowADOnPause"); break;
      case 2: failures += !callHost(bridge, "SetEmail", {"QV_EmailManager", "setEmail", "门"}); break;
      case 3: failures += callHost(bridge, "ShowADOnBack"); break;    // missing: must fail
      case 4: failures += callHost(bridge, "ShowADOnFinish"); break;  // throws: must fail
    }
  }
  env->PopLocalFrame(nullptr);
  EXPECT_EQ(failures, 0);
  // Each of the five cases runs 20000 times, and all but the missing ShowADOnBack reach Java: 4 *
  // 20000 = 80000.
  EXPECT_EQ(activity.callCount(), 80000);  // ShowADOnFinish counts its call before it throws
  EXPECT_EQ(bridge.heldReferences(), 0);
  // TearDown checks that the VM printed nothing.
}

// The counterpart to the leak test above: it leaks on purpose to prove that the VM's warning
// appears and is captured. The limit is 16 + 32 = 48 references, so 60 strings pass it.
TEST_F(JniTest, TheLeakCheckSeesALeakedLocalReference) {
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  for (int i = 0; i < 60; ++i) {
    env->NewStringUTF("leaked");
    ASSERT_FALSE(env->ExceptionCheck());
  }
  env->PopLocalFrame(nullptr);
  EXPECT_NE(EmbeddedJvm::output().find("WARNING: JNI local refs: "), std::string::npos)
      << EmbeddedJvm::output();
  // The warning was wanted here, but TearDown fails on any output left over.
  EmbeddedJvm::clearOutput();
}

// Each round takes the successful, the missing and the throwing path, so a reference kept on one
// of them would hold the activity.
TEST_F(BridgeTest, TheActivityCanBeCollectedAfterCallsOnEveryPath) {
  for (int i = 0; i < 1000; ++i) {
    callHost(bridge, "ShowVideo", {"a", "b", "c"});
    callHost(bridge, "ShowADOnBack");
    callHost(bridge, "ShowADOnFinish");
  }
  EXPECT_EQ(bridge.heldReferences(), 0);
  // Must be created before drop(), after which object() returns null.
  test::WeakJavaRef weak(env, activity.object());
  // Both strong holders known to the test are released, the Java class's current activity and the
  // fixture's global reference; anything that still keeps the object alive then belongs to the
  // bridge.
  test::setCurrentActivity(env, nullptr);
  activity.drop();
  EXPECT_TRUE(weak.collected()) << "a global reference to the activity was kept";
}

TEST_F(JniTest, BindingFailsClearlyForAClassThatIsNotOurs) {
  struct Case {
    const char* className;
    std::string error;
  };
  // The rows fail at different points of the binding: finding the class, its currentActivity()
  // method, the sendMessage native and the touch native.
  const Case cases[] = {
      {"com/jumprun/engine/Missing", "Java class com/jumprun/engine/Missing not found on the class path"},
      {"com/jumprun/test/TestActivity",
       "Java class com/jumprun/test/TestActivity has no static method Object currentActivity()"},
      {"com/jumprun/test/WithoutNatives",
       "Java class com/jumprun/test/WithoutNatives declares no static native void sendMessage(String, String, String)"},
      {"com/jumprun/test/WithoutInputNatives",
       "Java class com/jumprun/test/WithoutInputNatives declares no static native boolean touch(int, int, float, float)"},
  };
  for (const Case& c : cases) {
    try {
      JniBinding binding(env, c.className);
      // Reached only when the constructor did not throw, which means that an unsuitable class was
      // accepted.
      ADD_FAILURE() << c.className << " was bound";
    } catch (const HostError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    EXPECT_FALSE(env->ExceptionCheck()) << c.className;
  }
}

// ---------------------------------------------------------------------------------------------
// Host messages

/// Receives host messages and notes the thread each arrived on.
class Listener : public Component {
 public:
  // The two vectors grow together in note(), so threads[i] is the thread on which got[i] arrived.
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  void RewardCallBack() { note("RewardCallBack"); }
  void setEmail(std::string value) { note("setEmail " + value); }
  // Host messages name their target method by string, so both methods are registered under the
  // names that the tests send.
  static void reflect(KindBuilder<Listener>& k) {
    k.method("RewardCallBack", &Listener::RewardCallBack).method("setEmail", &Listener::setEmail);
  }

 private:
  void note(std::string what) {
    got.push_back(std::move(what));
    threads.push_back(std::this_thread::get_id());
  }
};

// Two objects carry the same component kind, so a message can reach the right listener only
// through the object's name. The world is a member of the derived fixture and so is destroyed
// before the binding in the base, which a bridge installed as its host still refers to.
struct MessageTest : BridgeTest {
  jr::test::TestWorld tw;
  Listener* email = nullptr;
  Listener* reward = nullptr;
  MessageTest() {
    // The kind is registered before any object gets the component.
    tw.registry.add<Listener>("Listener");
    email = tw->createObject("QV_EmailManager").addComponent<Listener>();
    reward = tw->createObject("QV_RewardManager").addComponent<Listener>();
    // One frame passes before the tests send anything, so the next frame is the one in which their
    // messages arrive.
    tw->frame(0.02f);
  }
};

TEST_F(MessageTest, AMessageFromAJavaThreadIsDeliveredOnTheMainThreadInTheNextFrame) {
  // Messages are accepted while a route is in scope; without one, sendMessage throws an
  // IllegalStateException.
  HostMessageRoute route(tw->hostMessages());
  EXPECT_EQ(TestActivity::sendFromJavaThread(env, "QV_EmailManager", "setEmail", "kefu@例子.cn 😀"), std::nullopt);
  // RewardCallBack takes no parameter, and the null value sent with it does not prevent delivery.
  EXPECT_EQ(TestActivity::sendFromJavaThread(env, "QV_RewardManager", "RewardCallBack", nullptr), std::nullopt);
  EXPECT_EQ(tw->hostMessages().size(), 2u);
  // Two messages are queued but none delivered: the sending threads only fill the queue, and the
  // frame empties it on this thread.
  EXPECT_TRUE(email->got.empty());
  tw->frame(0.02f);
  EXPECT_EQ(email->got, (std::vector<std::string>{"setEmail kefu@例子.cn 😀"}));
  EXPECT_EQ(reward->got, (std::vector<std::string>{"RewardCallBack"}));
  EXPECT_EQ(email->threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
  EXPECT_EQ(reward->threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
}

TEST_F(MessageTest, AVideoAnsweredFromJavaReachesTheNamedObjectNextFrame) {
  // The world gets a bridge of its own on the shared binding, so the call goes through tw->host()
  // as the game's calls do.
  tw->setHost(std::make_unique<JniHostBridge>(binding));
  HostMessageRoute route(tw->hostMessages());
  activity.setAnswerVideos(true);
  EXPECT_TRUE(callHost(tw->host(), "ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}));
  // The answer comes from another Java thread. Without this wait it could be queued after the
  // frame below, and the test would fail at random.
  activity.joinAnswers();
  EXPECT_TRUE(reward->got.empty());
  tw->frame(0.02f);
  EXPECT_EQ(reward->got, (std::vector<std::string>{"RewardCallBack"}));
}

TEST_F(MessageTest, SendMessageRefusesWhatItCannotQueueWithAJavaException) {
  struct Case {
    const char* object;
    const char* method;
    std::string thrown;
  };
  // The first row is refused for want of a receiver. The null rows throw NullPointerException even
  // though no route exists yet, so the arguments are checked before the receiver.
  const Case cases[] = {
      {"QV_EmailManager", "setEmail",
       "java.lang.IllegalStateException: HostBridge.sendMessage: no engine is receiving host messages; "
       "\"setEmail\" for \"QV_EmailManager\" was not queued"},
      {nullptr, "setEmail", "java.lang.NullPointerException: HostBridge.sendMessage: object is null"},
      {"QV_EmailManager", nullptr, "java.lang.NullPointerException: HostBridge.sendMessage: method is null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestActivity::sendFromJavaThread(env, c.object, c.method, "1"), c.thrown);
  }
  {
    // With a receiver in place a null object is still refused, and the queue stays empty.
    HostMessageRoute route(tw->hostMessages());
    EXPECT_EQ(TestActivity::sendFromJavaThread(env, nullptr, "setEmail", "1"), cases[1].thrown);
  }
  EXPECT_EQ(tw->hostMessages().size(), 0u);
}

TEST(JniText, Utf8AndUtf16AndModifiedUtf8) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
    std::string modified;
    std::string back;  // utf8FromUtf16(utf16)
  };
  // For 😀 the UTF-16 form is the pair D83D DE00, and modified UTF-8 encodes each half in three
  // bytes, six in all. NUL becomes C0 80, so the text holds no zero byte; strings containing it
  // need an explicit length here. In the malformed rows every bad byte becomes one U+FFFD: two for
  // E5 85, three for ED A0 80. Their way back yields replacement characters, not the input.
  const Case cases[] = {
      {"ShowVideo", u"ShowVideo", "ShowVideo", "ShowVideo"},
      {"免费复活", u"免费复活", "免费复活", "免费复活"},
      {"😀", u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80", "😀"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), "a\xC0\x80" "b", std::string("a\0b", 3)},
      {"\xFF", u"\uFFFD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},                  // not a lead byte
      {"\xE5\x85", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(modifiedUtf8(c.utf8), c.modified);
    EXPECT_EQ(utf8FromUtf16(c.utf16), c.back);
  }
  EXPECT_EQ(utf8FromUtf16(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");  // unpaired surrogate
}

}  // namespace
}  // namespace jr::android
