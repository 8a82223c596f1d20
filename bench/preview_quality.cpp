// How clean the default preview is and what it costs, next to the plain one-call-per-pixel
// render: tavro-preview is run as a user runs it (module load, environment decode, render,
// write) for three materials at 256 and 512 pixels on every core, and each image compared
// inside the sphere with a reference of many samples per pixel without the denoiser.
//
// Counters: seconds per run (wall), fireflies (pixels more than 0.3
// above the median of their 3x3 neighbourhood, as a fraction of the sphere's inner pixels),
// p99 of the absolute difference from the reference and the relative error of the mean.
//
//   TAVRO_BASE_PREVIEW=path/to/an/older/tavro-preview  also measures that program's default
//   TAVRO_REFERENCE_SPP=N                              samples of the reference (default 64)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageIO.h"
#include "SampleScene.h"

namespace {

struct Look {
    const char* name;
    const char* settings;
};

constexpr Look kLooks[] = {
    {"glossy_metal",
     "--set mtl_diffuse_mult=0 --set mtl_refl_fresnel_on=off --set mtl_reflect_mult=1 "
     "--set mtl_refl_gloss=0.6"},
    {"frosted_glass",
     "--set mtl_diffuse_mult=0 --set mtl_transparency_mult=1 --set mtl_transp_gloss=0.6"},
    {"anisotropic_trggx",
     "--set mtl_diffuse_mult=0 --set mtl_refl_fresnel_on=off --set mtl_reflect_mult=1 "
     "--set mtl_refl_gloss=0.6 --set mtl_reflect_brdf=TRGGX --set mtl_reflect_anisotropy=0.7 "
     "--set mtl_reflect_rotation=45"},
};
// A pixel brighter than the median of its 3x3 neighbourhood by more than this is a firefly.
constexpr float kFireflyStep = 0.3f;
constexpr int kDefaultReferenceSamples = 64;

std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tavro_bench_" + name)).string();
}

// Runs a preview program; gives its image and wall time.
bool run(const std::string& program, const std::string& args, const std::string& out, Image& image,
         double& seconds) {
    const std::string command = program + " " + args + " -o " + out + " > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string error;
    return status == 0 && readImage(out, image, error);
}

// The sphere's inner pixels: those whose 5x5 neighbourhood the camera rays through the pixel
// centres all hit, away from the silhouette where antialiasing differs by design.
std::vector<char> innerMask(int side) {
    const SampleScene scene(side, side);
    std::vector<char> object(static_cast<std::size_t>(side * side), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            SurfaceHit hit;
            object[static_cast<std::size_t>(y * side + x)] = scene.intersect(
                scene.cameraRay(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), hit);
        }
    std::vector<char> inner(object.size(), 0);
    for (int y = 2; y + 2 < side; ++y)
        for (int x = 2; x + 2 < side; ++x) {
            bool all = true;
            for (int dy = -2; dy <= 2 && all; ++dy)
                for (int dx = -2; dx <= 2 && all; ++dx)
                    all = object[static_cast<std::size_t>((y + dy) * side + x + dx)];
            inner[static_cast<std::size_t>(y * side + x)] = all;
        }
    return inner;
}

// The reference's own noise (a tenth of one sample's at 100 samples) would dominate a p99
// of the difference; inside the sphere, where the reflections are smooth, a 5x5 box
// average takes most of it away.
Image smoothInside(const Image& image, const std::vector<char>& inner) {
    Image out = image;
    for (int y = 2; y + 2 < image.height; ++y)
        for (int x = 2; x + 2 < image.width; ++x) {
            if (!inner[static_cast<std::size_t>(y * image.width + x)]) continue;
            AColor sum(0.0f, 0.0f, 0.0f, 0.0f);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const AColor c = image.at(x + dx, y + dy);
                    sum = AColor(sum.r + c.r, sum.g + c.g, sum.b + c.b, 1.0f);
                }
            out.set(x, y, AColor(sum.r / 25.0f, sum.g / 25.0f, sum.b / 25.0f, 1.0f));
        }
    return out;
}

struct Quality {
    double fireflies = 0.0;
    double p99 = 0.0;
    double meanError = 0.0;
};

float luminance(const AColor& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

Quality compare(const Image& image, const Image& reference, const std::vector<char>& inner) {
    Quality q;
    std::vector<float> diffs;
    double sum = 0.0;
    double refSum = 0.0;
    int fireflies = 0;
    for (int y = 1; y + 1 < image.height; ++y)
        for (int x = 1; x + 1 < image.width; ++x) {
            if (!inner[static_cast<std::size_t>(y * image.width + x)]) continue;
            for (int c = 0; c < 3; ++c) {
                const float a = c == 0   ? image.at(x, y).r
                                : c == 1 ? image.at(x, y).g
                                         : image.at(x, y).b;
                const float b = c == 0   ? reference.at(x, y).r
                                : c == 1 ? reference.at(x, y).g
                                         : reference.at(x, y).b;
                diffs.push_back(std::fabs(a - b));
                sum += static_cast<double>(a);
                refSum += static_cast<double>(b);
            }
            float around[9];
            int k = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) around[k++] = luminance(image.at(x + dx, y + dy));
            std::nth_element(around, around + 4, around + 9);
            if (luminance(image.at(x, y)) > around[4] + kFireflyStep) ++fireflies;
        }
    if (diffs.empty()) return q;
    std::nth_element(diffs.begin(), diffs.begin() + diffs.size() * 99 / 100, diffs.end());
    q.p99 = diffs[diffs.size() * 99 / 100];
    q.fireflies = static_cast<double>(fireflies) / static_cast<double>(diffs.size() / 3);
    q.meanError = refSum > 0.0 ? sum / refSum - 1.0 : 0.0;
    return q;
}

struct Reference {
    Image image;
    std::vector<char> inner;
};

const Reference& reference(const Look& look, int side) {
    static std::map<std::string, Reference> cache;
    const std::string key = std::string(look.name) + std::to_string(side);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const char* env = std::getenv("TAVRO_REFERENCE_SPP");
    const int spp = env ? std::atoi(env) : kDefaultReferenceSamples;
    const std::string size = " --size " + std::to_string(side);
    Reference r;
    // A reference already rendered with as many samples is read back: it takes minutes.
    const std::string file = scratch(key + "_ref" + std::to_string(spp) + ".exr");
    std::string error;
    double seconds = 0.0;
    if (!readImage(file, r.image, error))
        run(TAVRO_PREVIEW_PROGRAM,
            std::string(look.settings) + size + " --spp " + std::to_string(spp) +
                " --noise-threshold 0 --no-denoise",
            file, r.image, seconds);
    r.inner = innerMask(side);
    r.image = smoothInside(r.image, r.inner);
    return cache.emplace(key, std::move(r)).first->second;
}

void BM_Preview(benchmark::State& state, const Look& look, bool base) {
    const int side = static_cast<int>(state.range(0));
    const char* baseProgram = std::getenv("TAVRO_BASE_PREVIEW");
    if (base && !baseProgram) {
        state.SkipWithError("TAVRO_BASE_PREVIEW is not set");
        return;
    }
    const Reference& ref = reference(look, side);
    const std::string args = std::string(look.settings) + " --size " + std::to_string(side);
    Image image;
    double seconds = 0.0;
    double total = 0.0;
    Quality q;
    for (auto _ : state) {
        if (!run(base ? baseProgram : TAVRO_PREVIEW_PROGRAM, args,
                 scratch(std::string(look.name) + (base ? "_base.exr" : "_new.exr")), image,
                 seconds)) {
            state.SkipWithError("the preview program failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        q = compare(image, ref.image, ref.inner);
    }
    state.counters["seconds"] = total / static_cast<double>(state.iterations());
    state.counters["fireflies_pct"] = 100.0 * q.fireflies;
    state.counters["p99"] = q.p99;
    state.counters["mean_err_pct"] = 100.0 * q.meanError;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(256)->Arg(512)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Preview, glossy_metal, kLooks[0], false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Preview, glossy_metal_base, kLooks[0], true)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Preview, frosted_glass, kLooks[1], false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Preview, frosted_glass_base, kLooks[1], true)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Preview, anisotropic_trggx, kLooks[2], false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Preview, anisotropic_trggx_base, kLooks[2], true)->Apply(sizes);
