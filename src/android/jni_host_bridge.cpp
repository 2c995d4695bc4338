/*
 * Carries calls both ways between the engine and one Java class. JniBinding looks the class up and
 * registers the natives; JniHostBridge then takes the activity through it and calls methods on it,
 * turning Java exceptions into HostError. In the other direction the natives hand messages and
 * activity events to whichever queue HostMessageRoute or ActivityRoute has set, each route behind
 * its own mutex. Text crosses as UTF-16 so that it does not depend on JNI's modified UTF-8, which
 * is used just for names and exception messages. Calls may come from any native thread, since
 * threadEnv() attaches it on demand.
 */
#include "android/jni_host_bridge.h"

#include <cassert>
#include <mutex>
#include <new>

namespace jr::android {

namespace {

constexpr std::uint64_t kClassRef = 1;     // HostRef id of a reference to the bound class
constexpr std::uint64_t kActivityRef = 2;  // HostRef id of a reference to the activity
constexpr char32_t kReplacement = 0xFFFD;

// ---------------------------------------------------------------------------------------------
// Text

// Calls emit(code point) for each character of `s`; a malformed or overlong sequence, a surrogate
// or a value past U+10FFFF gives one U+FFFD and decoding goes on at the next byte.
template <class Emit>
void decodeUtf8(std::string_view s, Emit&& emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      emit(char32_t(b));
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0, min = 0;
    // The lead byte gives the number of continuation bytes, the top bits of the value and the
    // smallest value that needs this length. For C3 A9, extra is 1 and cp starts as 3; the second
    // byte makes it (3 << 6) | 0x29 = 0xE9.
    if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      emit(kReplacement);
      ++i;
      continue;
    }
    bool ok = i + static_cast<size_t>(extra) < n;  // the continuation bytes are there
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = p[i + k];
      if ((c & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    // The comparison with min catches overlong forms: C0 80 decodes to 0, below 0x80. Only the
    // lead byte is skipped, so the 80 is then read by itself and gives a second U+FFFD.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      emit(kReplacement);
      ++i;
      continue;
    }
    emit(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

template <class Units>
void appendUtf16(Units& out, char32_t cp) {
  using U = typename Units::value_type;
  if (cp < 0x10000) {
    out.push_back(static_cast<U>(cp));
  } else {
    // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
    // give DE00.
    cp -= 0x10000;
    out.push_back(static_cast<U>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<U>(0xDC00 + (cp & 0x3FF)));
  }
}

// Surrogate values are not refused but written as three bytes, which modifiedUtf8() relies on.
// Text coming through decodeUtf8() or decodeUtf16() holds none by then. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Calls emit(code point) for each character of UTF-16 text; an unpaired surrogate gives U+FFFD.
template <class Unit, class Emit>
void decodeUtf16(const Unit* p, size_t n, Emit&& emit) {
  for (size_t i = 0; i < n; ++i) {
    const char32_t u = p[i];
    // The bound is tested before the next unit is read, so a high surrogate at the very end falls
    // through to the replacement branch. A valid pair consumes two units: the second is skipped by
    // the extra increment.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      emit(0x10000 + ((u - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      emit(kReplacement);
    } else {
      emit(u);
    }
  }
}

std::vector<jchar> javaUnits(std::string_view utf8) {
  std::vector<jchar> out;
  // One unit per input byte is always enough: a four-byte sequence gives two units, shorter ones
  // give one, and a malformed byte gives one.
  out.reserve(utf8.size());
  decodeUtf8(utf8, [&](char32_t cp) { appendUtf16(out, cp); });
  return out;
}

// A new Java string holding `utf8`, or nullptr with an OutOfMemoryError pending.
jstring newJavaString(JNIEnv* env, std::string_view utf8) {
  const std::vector<jchar> units = javaUnits(utf8);
  return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

// ---------------------------------------------------------------------------------------------
// JNI helpers

// Pushes a local frame of `capacity` references and pops it on every way out.
class LocalFrame {
 public:
  // When the push fails the constructor throws, so the destructor does not run and no frame of the
  // caller's is popped by mistake. References made inside the frame die with it; whatever must
  // outlive it has to be a global reference or copied text.
  LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    if (env_->PushLocalFrame(capacity) != JNI_OK) {
      env_->ExceptionClear();
      throw HostError("out of JNI local references");
    }
  }
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// Detaches, when the thread ends, a thread that threadEnv attached.
struct ThreadAttachment {
  // Stays null on threads that were already attached, such as Java's own, so that those are not
  // detached here. A thread attached by threadEnv() must detach before it exits.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment threadAttachment;

// Android's jni.h takes JNIEnv** where the JDK's takes void**.
jint attachAsDaemon(JavaVM* vm, JNIEnv** env, JavaVMAttachArgs* args) {
#ifdef __ANDROID__
  return vm->AttachCurrentThreadAsDaemon(env, args);
#else
  return vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(env), args);
#endif
}

// Calls `method` (returning String) on `object` and gives its text; "" when it fails (the
// exception is cleared). Needs two local references of the caller's frame.
std::string callStringMethod(JNIEnv* env, jobject object, const char* method) {
  jclass cls = env->GetObjectClass(object);
  jmethodID id = env->GetMethodID(cls, method, "()Ljava/lang/String;");
  // A failed lookup leaves a NoSuchMethodError pending, and most JNI functions must not be called
  // until it is cleared.
  if (!id) {
    env->ExceptionClear();
    return {};
  }
  auto text = static_cast<jstring>(env->CallObjectMethod(object, id));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  return toUtf8(env, text);
}

// "ShowVideo(String, String, String)".
std::string javaSignatureText(const std::string& method, size_t strings) {
  std::string s = method + "(";
  for (size_t i = 0; i < strings; ++i) s += i ? ", String" : "String";
  return s + ")";
}

// "(Ljava/lang/String;Ljava/lang/String;)V".
std::string jniSignature(size_t strings) {
  std::string s = "(";
  for (size_t i = 0; i < strings; ++i) s += "Ljava/lang/String;";
  return s + ")V";
}

// The exception is only made pending: native code goes on running, so callers must return to Java
// soon after. If the class itself is not found, the error raised by FindClass stays pending
// instead.
void throwJava(JNIEnv* env, const char* className, const std::string& message) {
  if (jclass cls = env->FindClass(className)) {
    env->ThrowNew(cls, modifiedUtf8(message).c_str());
    env->DeleteLocalRef(cls);
  }
}

// ---------------------------------------------------------------------------------------------
// Host messages

std::mutex routeMutex;
HostMessageQueue* routeQueue = nullptr;  // guarded by routeMutex

void JNICALL nativeSendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring value) {
  if (!object || !method) {
    throwJava(env, "java/lang/NullPointerException",
              std::string("HostBridge.sendMessage: ") + (object ? "method" : "object") + " is null");
    return;
  }
  // No C++ exception may unwind into the Java VM, so failures are caught here and rethrown as Java
  // ones. A null value is accepted and arrives as an empty string, unlike a null object or method.
  try {
    HostMessage message{toUtf8(env, object), toUtf8(env, method), toUtf8(env, value)};
    {
      // The lock is held through post(), so the route's destructor cannot finish, and the queue
      // cannot go away, while a message is being added. The message is moved from only on this
      // path; the refusal below still reads its fields after the lock is released.
      std::lock_guard lock(routeMutex);
      if (routeQueue) {
        routeQueue->post(std::move(message));
        return;
      }
    }
    throwJava(env, "java/lang/IllegalStateException",
              "HostBridge.sendMessage: no engine is receiving host messages; \"" + message.method + "\" for \"" +
                  message.object + "\" was not queued");
  } catch (const std::bad_alloc&) {
    throwJava(env, "java/lang/OutOfMemoryError", "HostBridge.sendMessage: out of native memory");
  } catch (const std::exception& e) {
    throwJava(env, "java/lang/IllegalStateException", std::string("HostBridge.sendMessage: ") + e.what());
  }
}

// ---------------------------------------------------------------------------------------------
// The activity's input and lifecycle

std::mutex activityMutex;
ActivityEvents* activityRoute = nullptr;  // guarded by activityMutex

// Hands one event to the routed queue; false when no game receives them. Only primitive values
// cross here, so these natives make no Java reference of any kind.
template <class Post>
jboolean toActivityRoute(Post&& post) {
  // Holding the lock during the post keeps the events object routed until the call is done. Java
  // gets false both when nothing is routed and when the queue refuses the values.
  std::lock_guard lock(activityMutex);
  return activityRoute && post(*activityRoute) ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL nativeTouch(JNIEnv*, jclass, jint pointerId, jint action, jfloat x, jfloat y) {
  return toActivityRoute([&](ActivityEvents& q) { return q.touch(pointerId, action, x, y); });
}
jboolean JNICALL nativePause(JNIEnv*, jclass) {
  return toActivityRoute([](ActivityEvents& q) { return q.pause(); });
}
jboolean JNICALL nativeResume(JNIEnv*, jclass) {
  return toActivityRoute([](ActivityEvents& q) { return q.resume(); });
}
jboolean JNICALL nativeBack(JNIEnv*, jclass) {
  return toActivityRoute([](ActivityEvents& q) { return q.back(); });
}
jboolean JNICALL nativeSurfaceChanged(JNIEnv*, jclass, jint width, jint height) {
  return toActivityRoute([&](ActivityEvents& q) { return q.surface(width, height); });
}

/// A native method of the bound class, with how it is written in Java for the refusal.
struct Native {
  // The JNI signature must agree with the C++ function's parameters, because the function pointer
  // is cast to void* and no compiler check remains. Changing a native means changing its function,
  // signature and javaForm together.
  const char* name;
  const char* signature;
  void* function;
  const char* javaForm;
};

const Native kNatives[] = {
    {"sendMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", reinterpret_cast<void*>(&nativeSendMessage),
     "static native void sendMessage(String, String, String)"},
    {"touch", "(IIFF)Z", reinterpret_cast<void*>(&nativeTouch), "static native boolean touch(int, int, float, float)"},
    {"pause", "()Z", reinterpret_cast<void*>(&nativePause), "static native boolean pause()"},
    {"resume", "()Z", reinterpret_cast<void*>(&nativeResume), "static native boolean resume()"},
    {"back", "()Z", reinterpret_cast<void*>(&nativeBack), "static native boolean back()"},
    {"surfaceChanged", "(II)Z", reinterpret_cast<void*>(&nativeSurfaceChanged),
     "static native boolean surfaceChanged(int, int)"},
};

}  // namespace

// -------------------------------------------------------------------------------------------------
// Text

std::u16string utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  decodeUtf8(utf8, [&](char32_t cp) { appendUtf16(out, cp); });
  return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  // Only a starting size: a single unit can need up to three bytes, and the string grows when it
  // does.
  out.reserve(utf16.size());
  decodeUtf16(utf16.data(), utf16.size(), [&](char32_t cp) { appendUtf8(out, cp); });
  return out;
}

std::string toUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  const jsize length = env->GetStringLength(text);
  std::vector<jchar> units(static_cast<size_t>(length));
  // The region call copies the units into our own buffer, so there is nothing to release
  // afterwards, whichever way the function is left.
  if (length > 0) env->GetStringRegion(text, 0, length, units.data());
  std::string out;
  out.reserve(units.size());
  decodeUtf16(units.data(), units.size(), [&](char32_t cp) { appendUtf8(out, cp); });
  return out;
}

// Gives the form that JNI expects for its char* parameters. A zero character becomes C0 80, so it
// does not end the C string early, and U+1F600 becomes ED A0 BD ED B8 80, its two surrogates
// encoded separately.
std::string modifiedUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::vector<char16_t> units;
  decodeUtf8(utf8, [&](char32_t cp) {
    units.clear();
    appendUtf16(units, cp);
    for (const char16_t u : units) {
      if (u == 0) {
        out += "\xC0\x80";
      } else {
        appendUtf8(out, u);  // each surrogate on its own, as three bytes
      }
    }
  });
  return out;
}

// -------------------------------------------------------------------------------------------------
// Threads

JNIEnv* threadEnv(JavaVM* vm) {
  JNIEnv* env = nullptr;
  // The environment belongs to one thread and must not be handed to another, so it is asked for on
  // every call. Only a detached thread goes on to the attach below.
  const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_OK) return env;
  if (got != JNI_EDETACHED) throw HostError("the Java VM does not offer JNI 1.6");
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("jumprun native"), nullptr};
  // Attached as a daemon, the thread does not hold up the VM's shutdown, which waits for
  // non-daemon threads.
  if (attachAsDaemon(vm, &env, &args) != JNI_OK || !env) throw HostError("this thread cannot be attached to the Java VM");
  // Set only after the attach succeeded; from here on the thread's end detaches it.
  threadAttachment.vm = vm;
  return env;
}

// -------------------------------------------------------------------------------------------------
// Binding

JniBinding::JniBinding(JNIEnv* env, const char* className) : className_(className) {
  // A constructor that throws gets no destructor call, so each failure below has to undo what was
  // registered up to that point.
  if (env->GetJavaVM(&vm_) != JNI_OK) throw HostError("no Java VM behind this JNIEnv");
  LocalFrame frame(env, 4);
  jclass cls = env->FindClass(className);
  if (!cls) {
    env->ExceptionClear();
    throw HostError("Java class " + className_ + " not found on the class path");
  }
  currentActivity_ = env->GetStaticMethodID(cls, "currentActivity", "()Ljava/lang/Object;");
  if (!currentActivity_) {
    env->ExceptionClear();
    throw HostError("Java class " + className_ + " has no static method Object currentActivity()");
  }
  // Natives are registered one at a time so that a refusal can name the very method the Java class
  // lacks. Should the third fail, UnregisterNatives also takes back the first two.
  for (const Native& n : kNatives) {
    JNINativeMethod method{const_cast<char*>(n.name), const_cast<char*>(n.signature), n.function};
    if (env->RegisterNatives(cls, &method, 1) != JNI_OK) {
      env->ExceptionClear();
      env->UnregisterNatives(cls);
      throw HostError("Java class " + className_ + " declares no " + n.javaForm);
    }
  }
  // The local reference ends with the frame. The global one also keeps the class from being
  // unloaded, and with it the method ID stored above valid.
  class_ = static_cast<jclass>(env->NewGlobalRef(cls));
  if (!class_) {
    env->ExceptionClear();
    env->UnregisterNatives(cls);
    throw HostError("out of JNI global references binding " + className_);
  }
}

JniBinding::~JniBinding() {
  try {
    JNIEnv* env = threadEnv(vm_);
    // The natives are unregistered while the global reference still names the class; the reference
    // is dropped afterwards.
    env->UnregisterNatives(class_);
    env->DeleteGlobalRef(class_);
  } catch (const HostError&) {
    // The VM is gone or refuses this thread: nothing is left to release.
  }
}

// -------------------------------------------------------------------------------------------------
// Host calls

HostRef JniHostBridge::playerClass() {
  JNIEnv* env = threadEnv(binding_.vm());
  // Each HostRef gets a global reference of its own, separate from the binding's, so releasing one
  // leaves the binding's class usable.
  jobject global = env->NewGlobalRef(binding_.hostClass());
  if (!global) {
    env->ExceptionClear();
    throw HostError("out of JNI global references taking " + binding_.className());
  }
  // Counted only once the reference exists; release() takes the count down again for each non-null
  // handle.
  ++held_;
  return HostRef(this, kClassRef, global);
}

HostRef JniHostBridge::currentActivity(const HostRef& playerClass) {
  auto cls = static_cast<jclass>(playerClass.handle());
  // Handles are untyped pointers, so the id is what keeps an activity from being cast to a class
  // here, and the reverse in callVoid().
  if (playerClass.id() != kClassRef || !cls) throw HostError("no player class to take the activity from");
  JNIEnv* env = threadEnv(binding_.vm());
  LocalFrame frame(env, 4);
  jobject activity = env->CallStaticObjectMethod(cls, binding_.currentActivityMethod());
  // The pending exception is saved and cleared first, because asking the thrown object for its
  // text makes further JNI calls.
  if (jthrowable thrown = env->ExceptionOccurred()) {
    env->ExceptionClear();
    throw HostError("HostBridge.currentActivity() threw " + callStringMethod(env, thrown, "toString"));
  }
  if (!activity) throw HostError("no current activity (HostBridge.setCurrentActivity was not called, or with null)");
  // The activity must outlive this frame and be usable from other threads, and a local reference
  // allows neither.
  jobject global = env->NewGlobalRef(activity);
  if (!global) {
    env->ExceptionClear();
    throw HostError("out of JNI global references taking the activity");
  }
  ++held_;
  return HostRef(this, kActivityRef, global);
}

void JniHostBridge::callVoid(const HostRef& activity, const std::string& method, const std::vector<std::string>& args) {
  auto target = static_cast<jobject>(activity.handle());
  if (activity.id() != kActivityRef || !target) throw HostError("no activity to call " + method + " on");
  JNIEnv* env = threadEnv(binding_.vm());
  // The class, one string per argument, and on failure the thrown object with its class and text.
  LocalFrame frame(env, static_cast<jint>(args.size()) + 4);
  jclass cls = env->GetObjectClass(target);
  // The method is looked up on the activity's runtime class and must return void and take only
  // strings. The argument count alone picks the overload: two arguments look for
  // "(Ljava/lang/String;Ljava/lang/String;)V".
  jmethodID id = env->GetMethodID(cls, modifiedUtf8(method).c_str(), jniSignature(args.size()).c_str());
  if (!id) {
    env->ExceptionClear();
    throw HostError("the activity (" + callStringMethod(env, cls, "getName") + ") has no void method " +
                    javaSignatureText(method, args.size()));
  }
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    // The strings are local references and stay alive until the frame is popped, after the call
    // has returned.
    values[i].l = newJavaString(env, args[i]);
    if (!values[i].l) {
      env->ExceptionClear();
      throw HostError("out of Java memory passing argument " + std::to_string(i + 1) + " of " + method);
    }
  }
  // The array form is used because the number of arguments is known only at run time.
  env->CallVoidMethodA(target, id, values.data());
  if (jthrowable thrown = env->ExceptionOccurred()) {
    env->ExceptionClear();
    throw HostError(javaSignatureText(method, args.size()) + " threw " + callStringMethod(env, thrown, "toString"));
  }
}

// The id is not needed, since class and activity handles are both global references. The calling
// thread may be a different one from the taker's, as threadEnv() attaches it if necessary.
void JniHostBridge::release(std::uint64_t, void* handle) {
  if (!handle) return;
  --held_;
  try {
    threadEnv(binding_.vm())->DeleteGlobalRef(static_cast<jobject>(handle));
  } catch (const HostError&) {
    // The VM is gone: the reference went with it.
  }
}

// -------------------------------------------------------------------------------------------------
// Message route

HostMessageRoute::HostMessageRoute(HostMessageQueue& queue) : queue_(queue) {
  // The route keeps a plain reference, so the queue must outlive it.
  std::lock_guard lock(routeMutex);
  assert(!routeQueue && "only one HostMessageRoute may live at a time");
  routeQueue = &queue_;
}

HostMessageRoute::~HostMessageRoute() {
  // Waits for a sendMessage that is just posting. Once the destructor returns, no native can reach
  // the queue through this route, and Java callers get an IllegalStateException.
  std::lock_guard lock(routeMutex);
  if (routeQueue == &queue_) routeQueue = nullptr;
}

// -------------------------------------------------------------------------------------------------
// Activity route

ActivityRoute::ActivityRoute(ActivityEvents& events) : events_(events) {
  // Works as the message route does, but with its own mutex, so touches do not wait for a message
  // being posted.
  std::lock_guard lock(activityMutex);
  assert(!activityRoute && "only one ActivityRoute may live at a time");
  activityRoute = &events_;
}

ActivityRoute::~ActivityRoute() {
  std::lock_guard lock(activityMutex);
  // Cleared only if it still points to these events. Later touches and lifecycle calls then return
  // false to Java instead of throwing.
  if (activityRoute == &events_) activityRoute = nullptr;
}

}  // namespace jr::android
