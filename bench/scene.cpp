// Scene files of many materials: saving to memory, and loading (creating every object,
// linking its references, running the post-load callbacks) followed by tearing the scene
// down, for 2^12 to 2^16 default materials. Both should grow linearly with the number of
// materials: the "_BigO" line reports the fitted complexity.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassDirectory.h"
#include "SceneFile.h"
#include "material/TavroMtl.h"
#include "plugin/TavroClassDesc.h"
#include "tests/plugin/AttachedModule.h"

namespace {

constexpr int kFewestMaterials = 1 << 12;
constexpr int kMostMaterials = 1 << 16;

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

void BM_LoadScene(benchmark::State& state) {
    std::vector<BYTE> bytes;
    std::string error;
    if (!saveSceneToBytes(*sceneOf(int(state.range(0))), bytes, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto loaded = loadSceneFromBytes(bytes, "bench.tvs", error);
        if (!loaded) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(loaded.get());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SaveScene)
    ->RangeMultiplier(4)
    ->Range(kFewestMaterials, kMostMaterials)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadScene)
    ->RangeMultiplier(4)
    ->Range(kFewestMaterials, kMostMaterials)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
