#pragma once
// The host bridge over JNI: host calls go to the Java activity that com.jumprun.engine.HostBridge
// holds, host messages come back through that class's native method sendMessage.
//
//   [x] host call: attaches the calling thread when needed, looks up the activity's void method by
//       name taking as many String parameters as there are arguments, calls it, waits for it;
//       every local reference is released on every path (one local frame per call)
//   [x] failures (no activity, no such method, the method threw, out of Java memory) clear the
//       Java exception and throw HostError with a message naming the method; the caller writes
//       its own failure line
//   [x] HostRef handles hold JNI global references, deleted when the handle goes away
//   [x] host messages from any Java thread go into the world's HostMessageQueue
//   [x] the activity's touches, pause and resume, back key and surface size from any Java thread
//       go into an ActivityEvents queue (activity_events.h), applied between frames
//   [x] strings cross as UTF-8 on this side and UTF-16 on the Java side (Chinese and characters
//       beyond the BMP included; malformed UTF-8 becomes U+FFFD)
//
// Set-up on a phone. The class is looked up once, in JNI_OnLoad, because a native thread attached
// later sees only the system class loader and would not find it:
//
//   static jr::android::JniBinding* binding = nullptr;
//   extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
//     JNIEnv* env = nullptr;
//     if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
//     try { binding = new jr::android::JniBinding(env); } catch (const jr::HostError&) { return JNI_ERR; }
//     return JNI_VERSION_1_6;
//   }
//   // On the game's main thread, for the lifetime of the world:
//   world.setHost(std::make_unique<jr::android::JniHostBridge>(*binding));
//   jr::android::HostMessageRoute route(world.hostMessages());  // declared after the world
//   jr::android::ActivityEvents activity;
//   jr::android::ActivityRoute activityRoute(activity);
//   while (running) activity.runFrame(world, 1.f / 60.f);

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "android/activity_events.h"
#include "engine/host_bridge.h"

namespace jr::android {

/// JNI name of our Java class (src/android/java/com/jumprun/engine/HostBridge.java).
inline constexpr const char* kHostBridgeClass = "com/jumprun/engine/HostBridge";

/// The calling thread's JNIEnv. A thread not yet attached to `vm` is attached as a daemon thread
/// named "jumprun native" and detached again when it ends. Throws HostError when the VM refuses.
JNIEnv* threadEnv(JavaVM* vm);

/// Our Java class bound to this library: a global reference to it, its currentActivity() method,
/// and its natives registered on it (sendMessage, touch, pause, resume, back, surfaceChanged). One per process (the app keeps it from JNI_OnLoad
/// to the end); it must outlive every JniHostBridge made from it.
class JniBinding {
 public:
  /// Finds `className` through `env` (call on a thread whose class loader sees the app's classes:
  /// JNI_OnLoad, or the thread that created the VM) and registers its natives. Throws HostError
  /// naming what is missing (the class, currentActivity(), a native method); any Java exception
  /// is cleared first.
  explicit JniBinding(JNIEnv* env, const char* className = kHostBridgeClass);
  /// Unregisters the natives (a later Java call of one throws UnsatisfiedLinkError) and deletes
  /// the class reference. Attaches the calling thread when needed.
  ~JniBinding();
  JniBinding(const JniBinding&) = delete;
  JniBinding& operator=(const JniBinding&) = delete;

  JavaVM* vm() const { return vm_; }
  /// Global reference to the class; valid while the binding lives.
  jclass hostClass() const { return class_; }
  /// HostBridge.currentActivity(): static, returns Object.
  jmethodID currentActivityMethod() const { return currentActivity_; }
  /// The class name as given to the constructor (JNI form, with slashes).
  const std::string& className() const { return className_; }

 private:
  JavaVM* vm_ = nullptr;
  jclass class_ = nullptr;
  jmethodID currentActivity_ = nullptr;
  std::string className_;
};

/// HostBridge over JNI. playerClass() hands out a global reference to the bound class,
/// currentActivity() one to the object HostBridge.currentActivity() returns (a null activity is a
/// HostError), callVoid() calls the activity's void method taking args.size() Strings. Usable from
/// any thread (the game uses the main thread); nothing is cached between calls apart from the
/// binding's class.
class JniHostBridge final : public HostBridge {
 public:
  /// `binding` must outlive the bridge.
  explicit JniHostBridge(const JniBinding& binding) : binding_(binding) {}
  /// Every HostRef handed out must have been released before.
  ~JniHostBridge() override = default;

  HostRef playerClass() override;
  HostRef currentActivity(const HostRef& playerClass) override;
  void callVoid(const HostRef& activity, const std::string& method, const std::vector<std::string>& args) override;

  /// Global references handed out by this bridge and not yet released (0 between host calls).
  int heldReferences() const { return held_.load(); }

 protected:
  void release(std::uint64_t id, void* handle) override;

 private:
  const JniBinding& binding_;
  std::atomic<int> held_{0};
};

/// While a route lives, HostBridge.sendMessage posts every message into its queue (from any Java
/// thread; the world drains the queue on its main thread at the start of the next frame). Without
/// a route, sendMessage throws IllegalStateException in Java and nothing is queued. One route at a
/// time: making a second while one lives is a programming error.
class HostMessageRoute {
 public:
  explicit HostMessageRoute(HostMessageQueue& queue);
  /// Waits for a sendMessage in progress, then stops the route.
  ~HostMessageRoute();
  HostMessageRoute(const HostMessageRoute&) = delete;
  HostMessageRoute& operator=(const HostMessageRoute&) = delete;

 private:
  HostMessageQueue& queue_;
};

/// While a route lives, HostBridge's touch, pause, resume, back and surfaceChanged queue into its
/// ActivityEvents (from any Java thread) and return true; without one they queue nothing and
/// return false (the game is not running yet, or any more). One route at a time.
class ActivityRoute {
 public:
  explicit ActivityRoute(ActivityEvents& events);
  /// Waits for a call in progress, then stops the route.
  ~ActivityRoute();
  ActivityRoute(const ActivityRoute&) = delete;
  ActivityRoute& operator=(const ActivityRoute&) = delete;

 private:
  ActivityEvents& events_;
};

/// UTF-8 to UTF-16 (malformed sequences become U+FFFD), for strings handed to Java.
std::u16string utf16FromUtf8(std::string_view utf8);
/// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD), for strings coming from Java.
std::string utf8FromUtf16(std::u16string_view utf16);
/// The text of a Java string as UTF-8 ("" for null). Leaves no local reference.
std::string toUtf8(JNIEnv* env, jstring text);
/// UTF-8 to JNI's modified UTF-8 (U+0000 as C0 80, characters beyond the BMP as two three-byte
/// surrogates), the form JNI takes for names and exception messages.
std::string modifiedUtf8(std::string_view utf8);

}  // namespace jr::android
