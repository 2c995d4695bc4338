// One host call through the JNI bridge into a Java activity running in an embedded VM (no
// -Xcheck:jni here). Goal: a call with three strings, both references included, under 5 µs.
// Baseline: the same call on the recording test host (no JNI).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "android/embedded_jvm.h"
#include "android/jni_host_bridge.h"

namespace {

using jr::android::EmbeddedJvm;
using jr::android::JniBinding;
using jr::android::JniHostBridge;

const std::vector<std::string> kVideoArgs = {"QV_RewardManager", "RewardCallBack", ""};

struct Setup {
  JNIEnv* env = nullptr;
  std::unique_ptr<JniBinding> binding;
  std::unique_ptr<JniHostBridge> bridge;
  jobject activity = nullptr;
};
Setup* setup = nullptr;

// Makes a BenchActivity the current activity; false (with a message) when the jars are broken.
bool makeActivity(Setup& s) {
  JNIEnv* env = s.env;
  jclass cls = env->FindClass("com/jumprun/bench/BenchActivity");
  jclass host = cls ? env->FindClass("com/jumprun/engine/HostBridge") : nullptr;
  jmethodID init = host ? env->GetMethodID(cls, "<init>", "()V") : nullptr;
  jmethodID set = init ? env->GetStaticMethodID(host, "setCurrentActivity", "(Ljava/lang/Object;)V") : nullptr;
  jobject obj = set ? env->NewObject(cls, init) : nullptr;
  if (obj) env->CallStaticVoidMethod(host, set, obj);
  if (env->ExceptionCheck() || !obj) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    return false;
  }
  s.activity = env->NewGlobalRef(obj);
  env->DeleteLocalRef(obj);
  env->DeleteLocalRef(host);
  env->DeleteLocalRef(cls);
  return true;
}

void BM_RecordingHostCall_ThreeStrings(benchmark::State& state) {
  jr::RecordingHost host;
  host.addMethod("ShowVideo", 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(jr::callHost(host, "ShowVideo", kVideoArgs));
    host.clear();
  }
}
BENCHMARK(BM_RecordingHostCall_ThreeStrings);

// The whole host call as the game makes it: class reference, activity reference, call, release.
void BM_JniHostCall_ThreeStrings(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(jr::callHost(*setup->bridge, "ShowVideo", kVideoArgs));
}
BENCHMARK(BM_JniHostCall_ThreeStrings);

void BM_JniHostCall_NoArguments(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(jr::callHost(*setup->bridge, "ShowADOnPause"));
}
BENCHMARK(BM_JniHostCall_NoArguments);

// The call alone, with both references held.
void BM_JniCallVoid_ThreeStrings(benchmark::State& state) {
  jr::HostRef player = setup->bridge->playerClass();
  jr::HostRef activity = setup->bridge->currentActivity(player);
  for (auto _ : state) setup->bridge->callVoid(activity, "ShowVideo", kVideoArgs);
}
BENCHMARK(BM_JniCallVoid_ThreeStrings);

// A call of a method the activity lacks: the failure path (Java exception made and cleared).
void BM_JniHostCall_MissingMethod(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(jr::callHost(*setup->bridge, "ShowADOnBack"));
}
BENCHMARK(BM_JniHostCall_MissingMethod);

}  // namespace

int main(int argc, char** argv) {
  EmbeddedJvm::Options options;
  options.classPath = {JR_ANDROID_ENGINE_JAR, JR_BENCH_JAR};
  options.vmOptions = {"-Xrs", "-Xmx64m"};
  EmbeddedJvm jvm(options);
  Setup s;
  s.env = jvm.env();
  s.binding = std::make_unique<JniBinding>(s.env);
  s.bridge = std::make_unique<JniHostBridge>(*s.binding);
  if (!makeActivity(s)) {
    std::fprintf(stderr, "jni_bench: the benchmark's Java classes did not load\n");
    return 1;
  }
  setup = &s;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  s.env->DeleteGlobalRef(s.activity);
  setup = nullptr;
  return 0;
}
