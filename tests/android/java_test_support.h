#pragma once
// The Java VM of the bridge tests (one per test process, started by a GoogleTest global
// environment with -Xcheck:jni) and a C++ view of the Java test activity.

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

#include "android/embedded_jvm.h"

namespace jr::android::test {

/// The VM started for this test process.
EmbeddedJvm& jvm();
/// The main thread's JNIEnv.
JNIEnv* mainEnv();

/// Throws std::runtime_error naming `what` and the Java exception's text when one is pending
/// (clearing it), so a broken test helper fails its test instead of leaving an exception behind.
void checkJava(JNIEnv* env, const std::string& what);

/// com.jumprun.engine.HostBridge.setCurrentActivity(activity); null for none.
void setCurrentActivity(JNIEnv* env, jobject activity);

/// One recorded call: the method name, then its arguments.
using RecordedCall = std::vector<std::string>;

/// A com.jumprun.test.TestActivity, held by a global reference.
class TestActivity {
 public:
  explicit TestActivity(JNIEnv* env);
  ~TestActivity();
  TestActivity(const TestActivity&) = delete;
  TestActivity& operator=(const TestActivity&) = delete;

  jobject object() const { return object_; }
  /// Makes this the current activity of the engine's Java class.
  void makeCurrent() { setCurrentActivity(env_, object_); }
  /// The calls recorded since the last take, in order.
  std::vector<RecordedCall> takeCalls();
  void setRecording(bool on) { setBool("recording", on); }
  void setAnswerVideos(bool on) { setBool("answerVideos", on); }
  int callCount();
  std::string lastThread();
  /// Waits for the Java threads that ShowVideo started to answer.
  void joinAnswers();
  /// Drops the global reference early (the object may then be collected).
  void drop();

  /// Sends a host message from a new Java thread (nullptr: a null string) and waits for it;
  /// what sendMessage threw, or nothing.
  static std::optional<std::string> sendFromJavaThread(JNIEnv* env, const char* object, const char* method,
                                                       const char* value);
  /// Live Java threads named `name`.
  static int threadsNamed(JNIEnv* env, const std::string& name);
  /// Runs HostBridge input calls from a new Java thread ("activity main"), one per line
  /// ("touch ID ACTION X Y", "pause", "resume", "back", "surface W H"), and waits for them; what
  /// each returned, as '1' or '0'.
  static std::string inputFromJavaThread(JNIEnv* env, const std::string& program);
  /// Starts `calls` input calls on a Java thread of their own (see TestActivity.startFlood).
  static void startFlood(JNIEnv* env, int calls);
  static bool floodRunning(JNIEnv* env);
  /// Waits for the flood; the calls the game took.
  static int joinFlood(JNIEnv* env);

 private:
  void setBool(const char* field, bool on);
  JNIEnv* env_;
  jclass class_ = nullptr;
  jobject object_ = nullptr;
};

/// A Java weak reference to an object: tells whether the collector has taken it.
class WeakJavaRef {
 public:
  WeakJavaRef(JNIEnv* env, jobject target);
  ~WeakJavaRef();
  WeakJavaRef(const WeakJavaRef&) = delete;
  WeakJavaRef& operator=(const WeakJavaRef&) = delete;
  /// Runs the collector up to `attempts` times until the object is gone; whether it is.
  bool collected(int attempts = 20);

 private:
  JNIEnv* env_;
  jobject ref_ = nullptr;
};

}  // namespace jr::android::test
