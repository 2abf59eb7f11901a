// Reading glTF model files and flattening them into the mesh the renderer draws: the small test
// figure from disk (every kind of data, a skin, an image), every model the game ships (what a
// drawn run reads, at most once a file), and a grid of N x N vertices with normals made here in
// memory (the size a detailed model of the game may reach). Run with
// --benchmark_repetitions=N to get the median.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"

namespace {

void Put(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t w) {
  Put(out, &w, 4);
}

// A .glb of one mesh: an n x n grid of positions and normals, two triangles a cell.
std::vector<std::uint8_t> GridGlb(int n) {
  std::vector<std::uint8_t> bin;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const float p[3] = {static_cast<float>(x), 0, static_cast<float>(z)};
      Put(bin, p, sizeof p);
    }
  const std::size_t normals_at = bin.size();
  for (int i = 0; i < n * n; ++i) {
    const float up[3] = {0, 1, 0};
    Put(bin, up, sizeof up);
  }
  const std::size_t indices_at = bin.size();
  std::size_t index_count = 0;
  for (int z = 0; z + 1 < n; ++z)
    for (int x = 0; x + 1 < n; ++x) {
      const std::uint32_t a = static_cast<std::uint32_t>(z * n + x), b = a + 1,
                          c = a + static_cast<std::uint32_t>(n), d = c + 1;
      for (std::uint32_t i : {a, c, b, b, c, d})
        Put(bin, &i, 4);
      index_count += 6;
    }
  const std::string count = std::to_string(n * n);
  const std::string json =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" +
      count + R"(,"type":"VEC3"},{"bufferView":1,"componentType":5126,"count":)" + count +
      R"(,"type":"VEC3"},{"bufferView":2,"componentType":5125,"count":)" +
      std::to_string(index_count) + R"(,"type":"SCALAR"}],"bufferViews":[)" +
      R"({"buffer":0,"byteOffset":0,"byteLength":)" + std::to_string(normals_at) + "}," +
      R"({"buffer":0,"byteOffset":)" + std::to_string(normals_at) + R"(,"byteLength":)" +
      std::to_string(indices_at - normals_at) + "}," + R"({"buffer":0,"byteOffset":)" +
      std::to_string(indices_at) + R"(,"byteLength":)" + std::to_string(bin.size() - indices_at) +
      "}]," + R"("buffers":[{"byteLength":)" + std::to_string(bin.size()) + "}]}";
  std::string padded = json;
  while (padded.size() % 4)
    padded += ' ';
  std::vector<std::uint8_t> glb;
  PutWord(glb, 0x46546C67);
  PutWord(glb, 2);
  PutWord(glb, static_cast<std::uint32_t>(28 + padded.size() + bin.size()));
  PutWord(glb, static_cast<std::uint32_t>(padded.size()));
  PutWord(glb, 0x4E4F534A);
  Put(glb, padded.data(), padded.size());
  PutWord(glb, static_cast<std::uint32_t>(bin.size()));
  PutWord(glb, 0x004E4942);
  Put(glb, bin.data(), bin.size());
  return glb;
}

void BM_ReadAndFlattenFigureFile(benchmark::State& state) {
  const std::string path = std::string(IRONSINK_SOURCE_ASSETS) + "/../tests/data/models/figure.glb";
  for (auto _ : state) {
    const engine::Mesh mesh =
        engine::FlattenModel(engine::ReadModelFileAt(path, "models/figure.glb"), "");
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
}
BENCHMARK(BM_ReadAndFlattenFigureFile)->Unit(benchmark::kMicrosecond);

// Every .glb under assets/models, read and flattened whole (a drawn run flattens one node of
// some of them, so this is the most it reads).
void BM_ReadAndFlattenEveryShippedModel(benchmark::State& state) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(
           std::string(IRONSINK_SOURCE_ASSETS) + "/models"))
    if (e.path().extension() == ".glb") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) state.SkipWithError("no models under assets/models");
  std::size_t vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (const auto& f : files)
      vertices += engine::FlattenModel(engine::ReadModelFileAt(f, f.filename().string()), "")
                      .vertices.size();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_ReadAndFlattenEveryShippedModel)->Unit(benchmark::kMillisecond);

void BM_ReadAndFlattenGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> glb = GridGlb(n);
  std::size_t vertices = 0;
  for (auto _ : state) {
    const engine::Mesh mesh =
        engine::FlattenModel(engine::ReadModelFile(glb, "models/grid.glb", {}), "");
    vertices = mesh.vertices.size();
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  if (vertices != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
    state.SkipWithError("wrong vertex count");
  state.SetItemsProcessed(state.iterations() * n * n);
}
// 1,024 and 16,384 vertices.
BENCHMARK(BM_ReadAndFlattenGrid)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
