// The desktop front-end's speed on this machine's OpenGL (Mesa's software renderer under Xvfb):
// a whole frame of level 1 at 1280 x 720 (the game's frame, the 3D view with its shadow map, the
// UI, finished on the GPU and shown), the drawing alone, the time from opening the window to its
// first frame, and the window program itself (jumprun) from its start to its first frame and its
// memory while it plays level 1. The goals: a frame of level 1 under 8 ms with shadows on, the
// program's first frame within 500 ms of its start, its memory under 200 MB.
//
// Needs a display: run it under tests/desktop/with_xvfb.sh. With JR_BENCH_SHOTS=<folder> each
// benchmark of a level also writes its last frame there as a PNG, to look at what was measured.

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop_game.h"
#include "desktop/frame_stats.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game/game_kinds.h"

namespace {

using namespace jr;

const std::filesystem::path kGame = JR_ASSET_DIR;

struct Session {
  Registry registry;
  std::unique_ptr<World> world;
  explicit Session(int buildIndex) {
    registerGameKinds(registry);
    WorldConfig c;
    c.assetRoot = kGame;
    world = std::make_unique<World>(registry, c);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    world->loadScene(buildIndex);
  }
};

// CPU seconds this process has used so far, all its threads together (the software renderer's
// workers included): the work a frame takes, which the wall time shows only on an idle machine.
double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// The frame last drawn, as <JR_BENCH_SHOTS>/<name>.png when that folder is given.
void keepShot(benchmark::State& state, desktop::DesktopGame& game, const std::string& name) {
  const char* folder = std::getenv("JR_BENCH_SHOTS");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  const Result<> written = desktop::writePng(std::filesystem::path(folder) / (name + ".png"), game.capture());
  if (!written) state.SkipWithError(written.error().c_str());
}

std::unique_ptr<desktop::DesktopGame> openGame(benchmark::State& state) {
  Result<std::unique_ptr<desktop::DesktopGame>> game = desktop::DesktopGame::open({});
  if (!game) {
    state.SkipWithError(("no window: " + game.error() + " (run under tests/desktop/with_xvfb.sh)").c_str());
    return nullptr;
  }
  return std::move(*game);
}

// Plays and draws `frames` frames untimed: shaders compiled, glyphs rendered, the player settled.
void warmUp(World& world, desktop::DesktopGame& game, int frames) {
  for (int i = 0; i < frames; ++i) {
    world.frame(1.f / 60.f);
    game.drawWorld(world);
    game.present();
  }
}

// One timed frame: the game's frame (unless `drawOnly`), drawn, finished on the GPU and shown.
void timedFrame(World& world, desktop::DesktopGame& game, bool drawOnly = false) {
  if (!drawOnly) world.frame(1.f / 60.f);
  game.drawWorld(world);
  glFinish();
  game.present();
}

void BM_Level1Frame(benchmark::State& state) {
  auto game = openGame(state);
  if (!game) return;
  Session s(1);
  const bool withGame = state.range(0) != 0;
  warmUp(*s.world, *game, 120);
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) timedFrame(*s.world, *game, !withGame);
  state.counters["cpu_ms_all_threads"] = (processCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
  game->drawWorld(*s.world);
  keepShot(state, *game, "level1");
  state.counters["resident_MB"] = static_cast<double>(desktop::residentBytes()) / (1024.0 * 1024.0);
  state.SetLabel(withGame ? "game frame + draw + show" : "draw + show");
}
BENCHMARK(BM_Level1Frame)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// Every other scene (build index `range(0)`: the home screen, levels 2 and 3, the
// tutorial), game frame, drawing and showing, for the figure of each and its picture.
void BM_SceneFrame(benchmark::State& state) {
  auto game = openGame(state);
  if (!game) return;
  const int index = static_cast<int>(state.range(0));
  Session s(index);
  const std::string name = s.world->buildList().at(static_cast<size_t>(index)).name;
  warmUp(*s.world, *game, 120);
  for (auto _ : state) timedFrame(*s.world, *game);
  game->drawWorld(*s.world);
  keepShot(state, *game, name);
  state.SetLabel(name);
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Level 1 with `range(0)` more boxes spread over the view, for the headroom a bigger
// level has.
void BM_BusyLevelFrame(benchmark::State& state) {
  auto game = openGame(state);
  if (!game) return;
  Session s(1);
  s.world->frame(1.f / 60.f);
  const int boxes = static_cast<int>(state.range(0));
  for (int i = 0; i < boxes; ++i) {
    SceneObject& o = s.world->createObject("Crate " + std::to_string(i));
    o.transform().setPosition({static_cast<float>(i % 20) * 1.5f - 15.f, static_cast<float>((i / 20) % 3), 4.f + static_cast<float>(i / 20) * 2.f});
    o.transform().setEulerAngles({0, static_cast<float>(i * 17 % 90), 0});
    auto* r = o.addComponent<Renderer>();
    r->color = {0.3f + static_cast<float>(i % 7) * 0.1f, 0.5f, 0.6f, 1};
  }
  warmUp(*s.world, *game, 60);
  for (auto _ : state) timedFrame(*s.world, *game);
  state.counters["resident_MB"] = static_cast<double>(desktop::residentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BusyLevelFrame)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto game = openGame(state);
    if (!game) return;
    Session s(0);
    s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    glFinish();
    game->present();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetLabel("window opened, home scene loaded, first frame shown");
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// ---------------------------------------------------------------------------------------------
// The window program as a player starts it.

extern "C" char** environ;

struct ProgramRun {
  double wallMs = 0;      // from just before the program was started to its exit
  double peakMB = 0;      // its largest resident memory (read every 5 ms while it runs)
  double firstFrameMs = -1;  // its own figure: from main's start to the first frame shown
  double endMB = -1;      // its own figure: resident memory when the run ended
  std::string error;      // why the run failed, with its standard error
};

// Runs jumprun with `args` (its output in `dir`), waits for it and reads its closing line.
ProgramRun runProgram(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  ProgramRun r;
  const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::vector<std::string> argv{JR_JUMPRUN};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, JR_JUMPRUN, &files, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    r.error = std::string("cannot start ") + JR_JUMPRUN + ": " + std::strerror(spawned);
    return r;
  }
  // The peak comes from the kernel's high-water mark of the program's own memory (VmHWM), read
  // while it runs: the exit status's ru_maxrss would also count this process's memory, which the
  // child had until it started the program.
  int status = 0;
  double peakKb = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || done < 0) break;
    std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(proc, line);) {
      if (line.rfind("VmHWM:", 0) == 0) peakKb = std::max(peakKb, std::stod(line.substr(6)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.peakMB = peakKb / 1024.0;
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  const std::string said = text.str();
  std::smatch m;
  if (std::regex_search(said, m, std::regex(R"(first frame shown (\d+) ms after start; .* memory (\d+) MB)"))) {
    r.firstFrameMs = std::stod(m[1]);
    r.endMB = std::stod(m[2]);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || r.firstFrameMs < 0) {
    r.error = "jumprun " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + said;
  }
  return r;
}

// A fresh data folder (a first start: no saved progress) for one run.
std::filesystem::path freshDir(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / ("jr_bench_" + std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "data");
  return dir;
}

std::vector<std::string> assetArgs() { return {"--assets", kGame.string()}; }

// From the program's start to its first frame: one frame of the home screen, then it exits. The
// time measured is the whole run, exit included (so at least the time to the first frame); the
// counter program_first_frame_ms is the program's own figure, from its main().
void BM_ProgramFirstFrame(benchmark::State& state) {
  const auto dir = freshDir("first");
  double own = 0, peak = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir / "data");
    std::vector<std::string> args = assetArgs();
    args.insert(args.end(), {"--frames", "1", "--data-dir", (dir / "data").string()});
    const ProgramRun r = runProgram(args, dir);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      break;
    }
    state.SetIterationTime(r.wallMs / 1000.0);
    own += r.firstFrameMs;
    peak = std::max(peak, r.peakMB);
  }
  state.counters["program_first_frame_ms"] = own / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["peak_resident_MB"] = peak;
  state.SetLabel("started, home screen shown, exited");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProgramFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The program playing level 1 in real time: the start screen, into the level, running and
// jumping for about eight seconds, then quitting. peak_resident_MB is its largest resident
// memory over the whole run.
void BM_ProgramPlayingLevel1(benchmark::State& state) {
  const auto dir = freshDir("play");
  {
    // The playthrough script's way into level 1, then its run over the level's two pits.
    std::ofstream script(dir / "level1.script");
    script << "1.0 pointer down 640 210\n1.05 pointer up 640 210\n5.0 pointer down 640 240\n5.05 pointer up 640 240\n"
              "6.0 key down W\n8.2 key down Space\n8.3 key up Space\n12.1 key down Space\n12.2 key up Space\n"
              "14.0 key up W\n14.5 quit\n";
  }
  ProgramRun r;
  for (auto _ : state) {
    std::vector<std::string> args = assetArgs();
    args.insert(args.end(), {"--script", (dir / "level1.script").string(), "--data-dir", (dir / "data").string()});
    r = runProgram(args, dir);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      break;
    }
    state.SetIterationTime(r.wallMs / 1000.0);
  }
  state.counters["peak_resident_MB"] = r.peakMB;
  state.counters["end_resident_MB"] = r.endMB;
  // Pictures of the same play (with JR_BENCH_SHOTS): running, in the air over the first pit,
  // landed, and further on, each the program's own screenshot at that frame.
  const char* shots = std::getenv("JR_BENCH_SHOTS");
  if (shots && *shots && r.error.empty()) {
    std::filesystem::create_directories(shots);
    for (int frame : {420, 504, 560, 840}) {
      std::filesystem::remove_all(dir / "data");
      const std::string shot = (std::filesystem::path(shots) / ("program_level1_" + std::to_string(frame) + ".png")).string();
      std::vector<std::string> args = assetArgs();
      args.insert(args.end(), {"--script", (dir / "level1.script").string(), "--data-dir", (dir / "data").string(), "--frames",
                               std::to_string(frame), "--screenshot", shot});
      const ProgramRun s = runProgram(args, dir);
      if (!s.error.empty()) state.SkipWithError(s.error.c_str());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProgramPlayingLevel1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    // What was measured on: the renderer, and the settings it chose for itself.
    const Result<std::unique_ptr<desktop::DesktopGame>> game = desktop::DesktopGame::open({});
    benchmark::AddCustomContext("window", game ? (*game)->description() : "none: " + game.error());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
