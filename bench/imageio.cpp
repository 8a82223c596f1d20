// Image decoding from memory: the shipped preview environment (1024 x 512 Radiance, run-
// length scanlines), a 1024 x 512 RGBA PNG, and the refusal of every hostile seed file.
// Counters: megapixels decoded per second, and nanoseconds per refused file.
#include "ImageIO.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary; a file that cannot be opened yields an empty vector.
std::vector<std::uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every iteration reuses the same Image and error string, so the counter uses the size of the last
// decode.
void decode(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    Image image;
    std::string error;
    for (auto _ : state) {
        if (!readImageBytes("bench", bytes, image, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.rgba.data());
    }
    // Megapixels per iteration, made a rate by the iteration count and time: a 1024 x 512 image
    // counts 0.524288 per decode.
    state.counters["Mpixel/s"] =
        benchmark::Counter(static_cast<double>(image.width) * image.height * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadShippedRadiance(benchmark::State& state) {
    decode(state, fileBytes(TAVRO_SOURCE_DIR "/resources/env/EnvMatEdit.hdr"));
}
BENCHMARK(BM_ReadShippedRadiance)->Unit(benchmark::kMillisecond);

void BM_ReadPng(benchmark::State& state) {
    Image noisy(1024, 512);
    // Values run from 0 to 250/251 and change from one element to the next.
    for (std::size_t i = 0; i < noisy.rgba.size(); ++i)
        noisy.rgba[i] = static_cast<float>((i * 7919) % 251) / 251.0f;
    // The file is written, read back and removed before decode, so only decoding is timed.
    const fs::path path = fs::temp_directory_path() / "tavro-bench-imageio.png";
    std::string error;
    if (!writeImage(path.string(), noisy, error)) state.SkipWithError(error.c_str());
    const auto bytes = fileBytes(path);
    fs::remove(path);
    decode(state, bytes);
}
BENCHMARK(BM_ReadPng)->Unit(benchmark::kMillisecond);

void BM_RefuseHostileSeeds(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> files;
    for (const auto& e : fs::directory_iterator(TAVRO_SOURCE_DIR "/tests/fuzz/image-corpus"))
        if (e.path().filename().string().rfind("bad-", 0) == 0) files.push_back(fileBytes(e));
    Image image;
    std::string error;
    for (auto _ : state) {
        for (const auto& f : files)
            benchmark::DoNotOptimize(readImageBytes("bad", f, image, error));
    }
    // The file count per iteration as a rate, inverted, gives the time per file.
    state.counters["ns/file"] = benchmark::Counter(
        static_cast<double>(files.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefuseHostileSeeds);

}  // namespace
