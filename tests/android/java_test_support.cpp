/*
 * Starts one Java VM for the whole GoogleTest run and drives Java test classes in it through JNI.
 * main registers a global environment whose SetUp creates the VM and whose TearDown destroys it,
 * so jvm() works only between the two. The helpers follow their lookups and Java calls with
 * checkJava, which turns a pending Java exception into a C++ one before further JNI calls are
 * made. Java objects kept between calls are held by global references, while local references are
 * deleted by hand.
 */
#include "java_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "android/jni_host_bridge.h"

namespace jr::android::test {

namespace {

// Null before SetUp and after TearDown; jvm() reports that state with a logic_error instead of
// dereferencing null.
std::unique_ptr<EmbeddedJvm> theJvm;

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    EmbeddedJvm::Options options;
    options.classPath = {JR_ANDROID_ENGINE_JAR, JR_ANDROID_TEST_JAR};
    options.vmOptions = {"-Xcheck:jni", "-Xrs", "-Xmx64m", "-XX:+UseSerialGC"};
    theJvm = std::make_unique<EmbeddedJvm>(options);
  }
  void TearDown() override { theJvm.reset(); }
};

// Returns a local reference that the caller must delete. A missing class surfaces as checkJava's
// runtime_error, so callers need no null check.
jclass findClass(JNIEnv* env, const char* name) {
  jclass c = env->FindClass(name);
  checkJava(env, std::string("finding ") + name);
  return c;
}

}  // namespace

EmbeddedJvm& jvm() {
  if (!theJvm) throw std::logic_error("the test VM is not running");
  return *theJvm;
}

JNIEnv* mainEnv() { return jvm().env(); }

void checkJava(JNIEnv* env, const std::string& what) {
  jthrowable thrown = env->ExceptionOccurred();
  if (!thrown) return;
  // Has to come before the calls below: JNI allows only a few functions while an exception is
  // pending. The local reference in thrown stays valid after the clear.
  env->ExceptionClear();
  std::string text = "a Java exception";
  jclass cls = env->GetObjectClass(thrown);
  jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
  if (toString) {
    auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    // toString() is Java code and can throw too. That second exception is cleared and the generic
    // text kept, so the caller still gets the failure named by what.
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else {
      text = toUtf8(env, s);
      env->DeleteLocalRef(s);
    }
  } else {
    env->ExceptionClear();
  }
  env->DeleteLocalRef(cls);
  env->DeleteLocalRef(thrown);
  throw std::runtime_error(what + " threw " + text);
}

void setCurrentActivity(JNIEnv* env, jobject activity) {
  jclass cls = findClass(env, "com/jumprun/engine/HostBridge");
  jmethodID set = env->GetStaticMethodID(cls, "setCurrentActivity", "(Ljava/lang/Object;)V");
  checkJava(env, "HostBridge.setCurrentActivity lookup");
  env->CallStaticVoidMethod(cls, set, activity);
  checkJava(env, "HostBridge.setCurrentActivity");
  env->DeleteLocalRef(cls);
}

TestActivity::TestActivity(JNIEnv* env) : env_(env) {
  jclass local = findClass(env, "com/jumprun/test/TestActivity");
  // A local reference lasts only as long as its local frame, while class_ and object_ are used by
  // later method calls, so both are promoted to global references.
  class_ = static_cast<jclass>(env->NewGlobalRef(local));
  jmethodID init = env->GetMethodID(class_, "<init>", "()V");
  checkJava(env, "TestActivity() lookup");
  jobject obj = env->NewObject(class_, init);
  checkJava(env, "new TestActivity()");
  object_ = env->NewGlobalRef(obj);
  env->DeleteLocalRef(obj);
  env->DeleteLocalRef(local);
}

TestActivity::~TestActivity() {
  // drop() may already have run; it nulls object_, so the reference is not deleted a second time
  // here.
  drop();
  env_->DeleteGlobalRef(class_);
}

void TestActivity::drop() {
  if (object_) env_->DeleteGlobalRef(object_);
  object_ = nullptr;
}

// Java hands over one string per recorded call, with the method name and arguments joined by the
// character 0x1F. Each string is split back into its parts here.
std::vector<RecordedCall> TestActivity::takeCalls() {
  jmethodID take = env_->GetMethodID(class_, "takeCalls", "()[Ljava/lang/String;");
  checkJava(env_, "takeCalls lookup");
  auto array = static_cast<jobjectArray>(env_->CallObjectMethod(object_, take));
  checkJava(env_, "takeCalls");
  std::vector<RecordedCall> out;
  const jsize n = env_->GetArrayLength(array);
  for (jsize i = 0; i < n; ++i) {
    auto s = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
    checkJava(env_, "takeCalls element");
    const std::string entry = toUtf8(env_, s);
    env_->DeleteLocalRef(s);
    RecordedCall call;
    size_t start = 0;
    for (;;) {
      const size_t end = entry.find('\x1f', start);
      // For "A", separator, "B" the first pass finds the separator at 1, takes substr(0, 1) = "A"
      // and sets start to 2. The second finds none, and npos - 2 is still large enough to take the
      // rest, "B". A trailing separator yields an empty last part, so empty arguments survive.
      call.push_back(entry.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    out.push_back(std::move(call));
  }
  env_->DeleteLocalRef(array);
  return out;
}

void TestActivity::setBool(const char* field, bool on) {
  jfieldID id = env_->GetFieldID(class_, field, "Z");
  checkJava(env_, field);
  env_->SetBooleanField(object_, id, on ? JNI_TRUE : JNI_FALSE);
}

int TestActivity::callCount() {
  jfieldID id = env_->GetFieldID(class_, "callCount", "I");
  checkJava(env_, "callCount");
  return env_->GetIntField(object_, id);
}

std::string TestActivity::lastThread() {
  jfieldID id = env_->GetFieldID(class_, "lastThread", "Ljava/lang/String;");
  checkJava(env_, "lastThread");
  auto s = static_cast<jstring>(env_->GetObjectField(object_, id));
  std::string out = toUtf8(env_, s);
  env_->DeleteLocalRef(s);
  return out;
}

void TestActivity::joinAnswers() {
  jmethodID join = env_->GetMethodID(class_, "joinAnswers", "()V");
  checkJava(env_, "joinAnswers lookup");
  env_->CallVoidMethod(object_, join);
  checkJava(env_, "joinAnswers");
}

// Null arguments are passed on as Java nulls. The Java method returns its finding as a string:
// null becomes nullopt, anything else is the text of what was thrown on the other thread.
std::optional<std::string> TestActivity::sendFromJavaThread(JNIEnv* env, const char* object, const char* method,
                                                            const char* value) {
  jclass cls = findClass(env, "com/jumprun/test/TestActivity");
  jmethodID send = env->GetStaticMethodID(cls, "sendFromJavaThread",
                                          "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
  checkJava(env, "sendFromJavaThread lookup");
  auto str = [&](const char* s) -> jstring {
    if (!s) return nullptr;
    // Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes characters
    // beyond U+FFFF differently from standard UTF-8.
    const std::u16string u = utf16FromUtf8(s);
    // char16_t and jchar are distinct types in C++, so the units are copied rather than the
    // pointer passed on.
    std::vector<jchar> units(u.begin(), u.end());
    jstring j = env->NewString(units.data(), static_cast<jsize>(units.size()));
    checkJava(env, "NewString");
    return j;
  };
  jstring o = str(object), m = str(method), v = str(value);
  auto thrown = static_cast<jstring>(env->CallStaticObjectMethod(cls, send, o, m, v));
  checkJava(env, "sendFromJavaThread");
  std::optional<std::string> out;
  if (thrown) out = toUtf8(env, thrown);
  // The casts give the braced list a single element type, which the range-for needs. Entries for
  // null arguments or a null result are skipped.
  for (jobject r : {static_cast<jobject>(o), static_cast<jobject>(m), static_cast<jobject>(v),
                    static_cast<jobject>(thrown), static_cast<jobject>(cls)}) {
    if (r) env->DeleteLocalRef(r);
  }
  return out;
}

int TestActivity::threadsNamed(JNIEnv* env, const std::string& name) {
  jclass cls = findClass(env, "com/jumprun/test/TestActivity");
  jmethodID count = env->GetStaticMethodID(cls, "threadsNamed", "(Ljava/lang/String;)I");
  checkJava(env, "threadsNamed lookup");
  // NewStringUTF reads modified UTF-8 up to the first NUL; for ASCII names the bytes are the same
  // as in the std::string.
  jstring n = env->NewStringUTF(name.c_str());
  checkJava(env, "NewStringUTF");
  const jint result = env->CallStaticIntMethod(cls, count, n);
  checkJava(env, "threadsNamed");
  env->DeleteLocalRef(n);
  env->DeleteLocalRef(cls);
  return result;
}

std::string TestActivity::inputFromJavaThread(JNIEnv* env, const std::string& program) {
  jclass cls = findClass(env, "com/jumprun/test/TestActivity");
  jmethodID run = env->GetStaticMethodID(cls, "inputFromJavaThread", "(Ljava/lang/String;)Ljava/lang/String;");
  checkJava(env, "inputFromJavaThread lookup");
  jstring text = env->NewStringUTF(program.c_str());
  checkJava(env, "NewStringUTF");
  auto results = static_cast<jstring>(env->CallStaticObjectMethod(cls, run, text));
  checkJava(env, "inputFromJavaThread");
  std::string out = toUtf8(env, results);
  env->DeleteLocalRef(results);
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(cls);
  return out;
}

namespace {
// Calls a static TestActivity method taking `arg` (when >= 0) and returning an int or a boolean.
jint callFlood(JNIEnv* env, const char* name, const char* signature, int arg = -1) {
  jclass cls = findClass(env, "com/jumprun/test/TestActivity");
  jmethodID m = env->GetStaticMethodID(cls, name, signature);
  checkJava(env, std::string(name) + " lookup");
  jint result = 0;
  if (arg >= 0) env->CallStaticVoidMethod(cls, m, static_cast<jint>(arg));
  else if (signature[2] == 'Z') result = env->CallStaticBooleanMethod(cls, m);
  else result = env->CallStaticIntMethod(cls, m);
  checkJava(env, name);
  env->DeleteLocalRef(cls);
  return result;
}
}  // namespace

void TestActivity::startFlood(JNIEnv* env, int calls) { callFlood(env, "startFlood", "(I)V", calls); }
bool TestActivity::floodRunning(JNIEnv* env) { return callFlood(env, "floodRunning", "()Z") != 0; }
int TestActivity::joinFlood(JNIEnv* env) { return callFlood(env, "joinFlood", "()I"); }

// The global reference holds the WeakReference object, not its target, so this class does not keep
// the target alive.
WeakJavaRef::WeakJavaRef(JNIEnv* env, jobject target) : env_(env) {
  jclass cls = findClass(env, "java/lang/ref/WeakReference");
  jmethodID init = env->GetMethodID(cls, "<init>", "(Ljava/lang/Object;)V");
  checkJava(env, "WeakReference lookup");
  jobject local = env->NewObject(cls, init, target);
  checkJava(env, "new WeakReference");
  ref_ = env->NewGlobalRef(local);
  env->DeleteLocalRef(local);
  env->DeleteLocalRef(cls);
}

WeakJavaRef::~WeakJavaRef() { env_->DeleteGlobalRef(ref_); }

bool WeakJavaRef::collected(int attempts) {
  jclass weak = findClass(env_, "java/lang/ref/WeakReference");
  jmethodID get = env_->GetMethodID(weak, "get", "()Ljava/lang/Object;");
  jclass system = findClass(env_, "java/lang/System");
  jmethodID gc = env_->GetStaticMethodID(system, "gc", "()V");
  checkJava(env_, "System.gc lookup");
  bool gone = false;
  // System.gc() is only a request to the VM, so one run may leave the object in place; the loop
  // stops at the first run after which get() returns null.
  for (int i = 0; i < attempts && !gone; ++i) {
    env_->CallStaticVoidMethod(system, gc);
    checkJava(env_, "System.gc");
    jobject target = env_->CallObjectMethod(ref_, get);
    checkJava(env_, "WeakReference.get");
    gone = target == nullptr;
    // get() returns a strong local reference. Left undeleted, it would itself keep the target
    // alive through every later collection.
    if (target) env_->DeleteLocalRef(target);
  }
  env_->DeleteLocalRef(system);
  env_->DeleteLocalRef(weak);
  return gone;
}

}  // namespace jr::android::test

// GoogleTest takes ownership of the registered environment, hence the new without a delete.
// RUN_ALL_TESTS calls its SetUp before the first test and its TearDown after the last.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new jr::android::test::JvmEnvironment);
  return RUN_ALL_TESTS();
}
