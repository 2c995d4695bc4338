// Speed of the persistent store on a real file: one int write and one int read, against the
// plain way of keeping preferences (rewrite a small file and fsync it), all in the same run.
// Goals (medians): a write under 20 µs, a read under 5 µs.
//
// The store lives in a fresh folder under the system's temporary directory; set JR_BENCH_DIR to
// measure on another disk. Run with the default repetitions; the summary at the end prints the
// medians against the goals and the ratio to the file rewrite.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 10;

// A folder on disk for this run, removed when the program ends.
const fs::path& benchDir() {
  static const struct Dir {
    fs::path path;
    Dir() {
      const char* env = std::getenv("JR_BENCH_DIR");
      const fs::path base = env != nullptr && env[0] != '\0' ? fs::path(env) : fs::temp_directory_path();
      path = base / ("jr-store-bench-" + std::to_string(getpid()));
      fs::remove_all(path);
      fs::create_directories(path);
    }
    ~Dir() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } dir;
  return dir.path;
}

// The keys the game writes, in the number a full play-through reaches.
std::vector<std::string> gameKeys() {
  std::vector<std::string> keys = {"EnteredLevel", "HasPassedTutorial", "BGM_TYPE", "BGM_VOLUME_TYPE",
                                   "音效_Slider", "背景音乐_Slider", "灵敏度_Slider"};
  for (int level = 1; level <= 57; ++level) keys.push_back("Level_" + std::to_string(level));
  return keys;
}

// Silent log: the benchmark output stays readable.
jr::Log& quietLog() {
  static jr::Log log = [] {
    jr::Log l;
    l.setSink([](std::string_view) {});
    return l;
  }();
  return log;
}

void BM_StoreSetInt(benchmark::State& state) {
  const std::vector<std::string> keys = gameKeys();
  jr::Store store((benchDir() / "write.db").string(), quietLog());
  std::size_t i = 0;
  int value = 0;
  for (auto _ : state) {
    store.setInt(keys[i], ++value);
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetInt)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_StoreGetInt(benchmark::State& state) {
  const std::vector<std::string> keys = gameKeys();
  jr::Store store((benchDir() / "read.db").string(), quietLog());
  for (std::size_t k = 0; k < keys.size(); ++k) store.setInt(keys[k], static_cast<int>(k));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt(keys[i], -1));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetInt)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Baseline: the whole preferences file rewritten and fsynced for every changed value.
void BM_PrefsFileRewriteFsync(benchmark::State& state) {
  const std::vector<std::string> keys = gameKeys();
  std::map<std::string, int> prefs;
  for (const std::string& key : keys) prefs[key] = 0;
  const std::string file = (benchDir() / "prefs.txt").string();
  std::size_t i = 0;
  std::string text;
  for (auto _ : state) {
    ++prefs[keys[i]];
    if (++i == keys.size()) i = 0;
    text.clear();
    for (const auto& [key, value] : prefs) text += key + "=" + std::to_string(value) + "\n";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("cannot write the preferences file");
      if (fd >= 0) ::close(fd);
      break;
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsFileRewriteFsync)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Console output plus the medians, kept for the summary.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        medianMicros_[run.run_name.function_name] = run.GetAdjustedRealTime() * unitToMicros(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printSummary() const {
    const double write = find("BM_StoreSetInt");
    const double read = find("BM_StoreGetInt");
    const double file = find("BM_PrefsFileRewriteFsync");
    std::printf("\nstore on %s\n", benchDir().string().c_str());
    if (write > 0) std::printf("write median %.2f us (goal < 20 us): %s\n", write, write < 20 ? "met" : "MISSED");
    if (read > 0) std::printf("read  median %.2f us (goal < 5 us): %s\n", read, read < 5 ? "met" : "MISSED");
    if (write > 0 && file > 0) {
      std::printf("preferences file rewrite with fsync median %.2f us; a store write takes %.3f of it\n", file,
                  write / file);
    }
  }

 private:
  static double unitToMicros(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-3;
      case benchmark::kMicrosecond:
        return 1.0;
      case benchmark::kMillisecond:
        return 1e3;
      case benchmark::kSecond:
        return 1e6;
    }
    return 1.0;
  }
  double find(const std::string& name) const {
    const auto it = medianMicros_.find(name);
    return it == medianMicros_.end() ? -1.0 : it->second;
  }

  std::map<std::string, double> medianMicros_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}
