// Loading the game's models: every .glb in assets/models read, parsed and converted into the
// engine's axes (meshes, materials, skins and clips; the textures stay encoded until the
// front-end uploads them), as the world's models system does on first use.
//
// Goal: every shipped model loaded in under 20 ms in all.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/model.h"

namespace {

const std::filesystem::path kModels = std::filesystem::path(JR_ASSET_DIR) / "models";

std::vector<std::filesystem::path> shippedModels() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(kModels)) {
    if (e.path().extension() == ".glb") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void BM_LoadEveryShippedModel(benchmark::State& state) {
  const std::vector<std::filesystem::path> files = shippedModels();
  if (files.empty()) {
    state.SkipWithError(("no models in " + kModels.string()).c_str());
    return;
  }
  std::uintmax_t bytes = 0;
  for (const auto& f : files) bytes += std::filesystem::file_size(f);
  size_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (const auto& f : files) {
      const std::string shown = "models/" + f.filename().string();
      jr::Result<jr::Model> m = jr::loadModel(f, shown);
      if (!m) {
        state.SkipWithError(m.error().c_str());
        return;
      }
      for (const jr::ModelMesh& mesh : m->meshes) {
        for (const jr::ModelPrimitive& p : mesh.primitives) triangles += p.indices.size() / 3;
      }
      benchmark::DoNotOptimize(m);
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadEveryShippedModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
