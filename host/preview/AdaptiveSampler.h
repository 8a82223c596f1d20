// Adaptive pixel sampling of a preview: every pixel first takes a few jittered samples (each
// one shade call), then rounds add samples only to the tiles whose dual-buffer error is still
// above a threshold, until every tile is clean, the per-pixel cap is reached or time is up.
// Each sample is an unbiased estimate of the pixel, so stopping early anywhere keeps the mean.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "Mtl.h"
#include "PixelSamples.h"
#include "SampleScene.h"

struct AdaptiveSettings {
    // Samples per pixel of the first round (an even count, so both halves get samples).
    int firstSamples = 2;
    // Samples a round adds to each pixel of a tile that is not clean yet.
    int roundSamples = 2;
    // Most samples a pixel takes.
    int maxSamples = 4;
    // Tile error (PixelSamples::tileError) below which a tile is clean.
    float errorThreshold = 0.1f;
    // Edge of the tiles whose error is judged together, in pixels.
    int tileSize = kPreviewTileSize;
};

// Largest --spp a preview takes: beyond it the pixel counters and the time run away.
constexpr int kMaxPixelSamples = 4096;

// One sample of pixel position (px, py): the material's shade result where the camera ray
// meets the sample object (with the hit's features), else the background.
PixelSample shadePreviewSample(Mtl& mtl, const SampleScene& scene, float px, float py);

class AdaptiveSampler {
public:
    using Clock = std::chrono::steady_clock;

    AdaptiveSampler(const SampleScene& scene, const AdaptiveSettings& settings);

    // Runs the next round on `threads` threads. Tiles not started by `deadline` (when set)
    // or once `cancel` is set are left for later. Gives false when cancelled. `onTile`
    // (optional) is called after each tile, from the thread that shaded it.
    bool round(Mtl& mtl, int threads, const std::atomic<bool>* cancel = nullptr,
               Clock::time_point deadline = Clock::time_point::max(),
               const std::function<void()>& onTile = {});
    // Whether no tile wants more samples.
    bool done() const { return active_.empty(); }
    // Rounds run so far.
    int rounds() const { return rounds_; }
    // Fraction of the largest possible work done so far, for progress bars and time
    // estimates: samples taken over those plus the most the active tiles may still take.
    // Safe to call from onTile while a round runs.
    double progress() const;

    const PixelSamples& samples() const { return samples_; }

private:
    const SampleScene* scene_;
    AdaptiveSettings settings_;
    std::vector<TileRect> tiles_;
    std::vector<int> active_;  // indices into tiles_, centre-out
    PixelSamples samples_;
    int rounds_ = 0;
    // Samples taken, and the most the render may take as known at the start of the round.
    std::atomic<std::uint64_t> taken_{0};
    std::uint64_t possible_ = 0;
};
