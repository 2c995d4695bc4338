#pragma once
// A Java VM started inside this process, for running the JNI host bridge on a desktop JDK (its
// tests and benchmark, a desktop run with a Java host). A phone has its own VM and never uses this.
//
// One VM per process: the JDK cannot start a second one, not even after the first was destroyed.
// What the VM prints itself (the warnings of -Xcheck:jni, with their native stack) is kept and
// also written to standard error.

#include <jni.h>

#include <string>
#include <vector>

namespace jr::android {

class EmbeddedJvm {
 public:
  struct Options {
    std::vector<std::string> classPath;  ///< jars and class folders, in lookup order
    std::vector<std::string> vmOptions;  ///< further options as on the java command line, e.g. "-Xcheck:jni"
  };

  /// Starts the VM; the calling thread is attached to it from then on. Throws std::runtime_error
  /// with the JNI error code when the VM does not start (also when one was started before).
  explicit EmbeddedJvm(const Options& options);
  /// Destroys the VM from the thread that started it; waits for Java's non-daemon threads. Native
  /// threads that made host calls must have ended before.
  ~EmbeddedJvm();
  EmbeddedJvm(const EmbeddedJvm&) = delete;
  EmbeddedJvm& operator=(const EmbeddedJvm&) = delete;

  JavaVM* vm() const { return vm_; }
  /// The starting thread's JNIEnv.
  JNIEnv* env() const { return env_; }

  /// Everything the VM printed since it started or since the last clearOutput().
  static std::string output();
  static void clearOutput();

 private:
  JavaVM* vm_ = nullptr;
  JNIEnv* env_ = nullptr;
};

}  // namespace jr::android
