/*
 * Starts a Java VM through the JNI invocation interface and collects what it prints. The
 * constructor turns the class path and the further options into JavaVMOption entries and adds a
 * vfprintf hook, through which the VM's messages reach one process-wide buffer. output() and
 * clearOutput() use that buffer under the same mutex as the hook, so they need no instance.
 */
#include "android/embedded_jvm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace jr::android {

namespace {

std::mutex outputMutex;
std::string vmOutput;  // guarded by outputMutex

// The VM's own printing: kept for output(), echoed to standard error.
jint JNICALL captureVmOutput(FILE*, const char* format, va_list args) {
  // The first vsnprintf uses up args, so formatting a second time needs its own copy.
  va_list again;
  va_copy(again, args);
  char small[512];
  const int length = std::vsnprintf(small, sizeof small, format, args);
  std::string text;
  // vsnprintf returns the full length without the terminator, so 512 already means a cut text: it
  // is formatted again into 513 bytes and the NUL trimmed off. A negative length leaves text
  // empty.
  if (length >= static_cast<int>(sizeof small)) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  } else if (length > 0) {
    text.assign(small, static_cast<size_t>(length));
  }
  va_end(again);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::lock_guard lock(outputMutex);
  vmOutput += text;
  return length;
}

}  // namespace

EmbeddedJvm::EmbeddedJvm(const Options& options) {
  std::vector<std::string> texts;
  if (!options.classPath.empty()) {
    std::string path = "-Djava.class.path=";
    for (size_t i = 0; i < options.classPath.size(); ++i) path += (i ? ":" : "") + options.classPath[i];
    texts.push_back(std::move(path));
  }
  texts.insert(texts.end(), options.vmOptions.begin(), options.vmOptions.end());
  std::vector<JavaVMOption> vmOptions;
  // The entries point into the strings of texts, which must stay unchanged until JNI_CreateJavaVM
  // returns.
  for (auto& t : texts) vmOptions.push_back({t.data(), nullptr});
  vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)});

  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  args.ignoreUnrecognized = JNI_FALSE;
  const jint result = JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env_), &args);
  if (result != JNI_OK) {
    throw std::runtime_error("the Java VM did not start (JNI error " + std::to_string(result) +
                             (result == JNI_EEXIST ? ": a VM was started in this process before" : "") + ")");
  }
}

EmbeddedJvm::~EmbeddedJvm() { vm_->DestroyJavaVM(); }

std::string EmbeddedJvm::output() {
  std::lock_guard lock(outputMutex);
  return vmOutput;
}

void EmbeddedJvm::clearOutput() {
  std::lock_guard lock(outputMutex);
  vmOutput.clear();
}

}  // namespace jr::android
