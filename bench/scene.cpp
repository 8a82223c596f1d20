// Scene files of many objects: saving to memory, and loading (creating every object, linking
// its references, running the post-load callbacks) followed by tearing the scene down, for
// 2^12 to 2^16 default materials, and loading 2^16 to 2^20 constant maps (small objects: 2^20
// of them, the format's cap, fill 155 MB). All should grow linearly with the number of
// objects: the "_BigO" lines report the fitted complexity.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassDirectory.h"
#include "ConstantTexmap.h"
#include "SceneFile.h"
#include "material/TavroMtl.h"
#include "plugin/TavroClassDesc.h"
#include "tests/plugin/AttachedModule.h"

namespace {

constexpr int kFewestMaterials = 1 << 12;
constexpr int kMostMaterials = 1 << 16;
constexpr int kFewestMaps = 1 << 16;
constexpr int kMostMaps = 1 << 20;

std::unique_ptr<Scene> sceneOf(int materials) {
    attachModule();
    static const bool registered = RegisterClassDesc(&tavroClassDesc());
    (void)registered;
    auto scene = std::make_unique<Scene>();
    for (int i = 0; i < materials; ++i)
        scene->Add(static_cast<TavroMtl*>(tavroClassDesc().Create(FALSE)));
    return scene;
}

void BM_SaveScene(benchmark::State& state) {
    const auto scene = sceneOf(int(state.range(0)));
    std::vector<BYTE> bytes;
    std::string error;
    for (auto _ : state) {
        if (!saveSceneToBytes(*scene, bytes, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["bytes"] = double(bytes.size());
}

std::unique_ptr<Scene> sceneOfMaps(int maps) {
    auto scene = std::make_unique<Scene>();
    for (int i = 0; i < maps; ++i) scene->Add(new ConstantTexmap());
    return scene;
}

template <std::unique_ptr<Scene> (*Make)(int)>
void BM_LoadScene(benchmark::State& state) {
    std::vector<BYTE> bytes;
    std::string error;
    if (!saveSceneToBytes(*Make(int(state.range(0))), bytes, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto loaded = loadSceneFromBytes(bytes, "bench.tvs", error);
        if (!loaded) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(loaded.get());
    }
    state.SetComplexityN(state.range(0));
    state.counters["bytes"] = double(bytes.size());
}

BENCHMARK(BM_SaveScene)
    ->RangeMultiplier(4)
    ->Range(kFewestMaterials, kMostMaterials)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadScene<sceneOf>)
    ->RangeMultiplier(4)
    ->Range(kFewestMaterials, kMostMaterials)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadScene<sceneOfMaps>)
    ->RangeMultiplier(4)
    ->Range(kFewestMaps, kMostMaps)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
