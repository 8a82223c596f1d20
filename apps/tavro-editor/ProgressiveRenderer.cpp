/*
 * Renders the preview on one driver thread. start() stops any earlier run, advances the generation
 * and launches run(). run() shades a coarse pass of blocks taken centre-out, then runs rounds of
 * the adaptive sampler, resolving each round and handing it to publish(). publish() converts the
 * image to packed ARGB, swaps it into frame_ under frameMutex_ and calls the callback; frame()
 * copies the frame out under the same lock. The job runner and run() poll cancel_ between steps,
 * so stop() and the destructor can return as soon as the driver joins.
 */
#include "apps/tavro-editor/ProgressiveRenderer.h"

#include <algorithm>
#include <cmath>

#include "PreviewRenderer.h"
#include "TileScheduler.h"

namespace {

// Pixel centres lie half a pixel in from the corner.
constexpr float kPixelCentre = 0.5f;

// Packs a linear colour into 0xAARRGGBB. Each channel is clamped to [0, 1], sRGB-encoded and
// scaled to 0..255, and alpha is always opaque.
std::uint32_t toArgb(const AColor& c) {
    auto channel = [](float linear) {
        // NaN from a degenerate sample shows as black rather than poisoning the frame.
        const float v = std::isfinite(linear) ? std::clamp(linear, 0.0f, 1.0f) : 0.0f;
        // Adding 0.5 before the truncating cast rounds to the nearest value; for example, an
        // encoded 0.5 gives 127.5 + 0.5, which is 128.
        return static_cast<std::uint32_t>(linearToSrgb(v) * 255.0f + 0.5f);
    };
    return 0xFF000000u | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

}  // namespace

ProgressiveRenderer::ProgressiveRenderer(const ProgressiveSettings& settings, PassCallback onPass)
    : settings_(settings), onPass_(std::move(onPass)) {
    // The block edge and the pass count are both kept at least 1: run() cuts the image into blocks
    // of this edge and loops up to maxPasses rounds.
    settings_.coarseBlock = std::max(settings_.coarseBlock, 1);
    settings_.maxPasses = std::max(settings_.maxPasses, 1);
}

ProgressiveRenderer::~ProgressiveRenderer() {
    stop();
}

std::uint64_t ProgressiveRenderer::start(Mtl& mtl, const SampleScene& scene) {
    stop();
    // fetch_add returns the old value, so the first start() returns 1. generation() already
    // reports the new value before the thread starts.
    const std::uint64_t generation = generation_.fetch_add(1) + 1;
    cancel_ = false;
    busy_ = true;
    driver_ = std::thread([this, &mtl, &scene, generation] { run(mtl, scene, generation); });
    return generation;
}

void ProgressiveRenderer::stop() {
    cancel_ = true;
    if (driver_.joinable()) driver_.join();
    // busy_ is cleared here as well because the early returns in run() after a cancel skip the
    // busy_ = false at its end.
    busy_ = false;
}

PreviewFrame ProgressiveRenderer::frame() const {
    const std::lock_guard<std::mutex> lock(frameMutex_);
    return frame_;
}

void ProgressiveRenderer::run(Mtl& mtl, const SampleScene& scene, std::uint64_t generation) {
    const int w = scene.width();
    const int h = scene.height();
    const int block = settings_.coarseBlock;

    // Coarse pass: the centre of each block stands for the whole block, tiles centre-out.
    Image coarse(w, h);
    const std::vector<TileRect> tiles = centreOutTiles(w, h, block);
    const bool coarseDone = runPreviewJobs(
        static_cast<int>(tiles.size()), settings_.threads,
        [&](int job, int) {
            const TileRect& t = tiles[static_cast<std::size_t>(job)];
            // Shades the tile's middle pixel and floods the whole tile with that colour. For a
            // tile spanning x 4..8 the sample x is 6 + 0.5 = 6.5. Edge tiles may be narrower, and
            // the integer division still picks a pixel inside them.
            const Color c =
                shadePreviewPixel(mtl, scene, static_cast<float>((t.x0 + t.x1) / 2) + kPixelCentre,
                                  static_cast<float>((t.y0 + t.y1) / 2) + kPixelCentre);
            for (int y = t.y0; y < t.y1; ++y)
                for (int x = t.x0; x < t.x1; ++x) coarse.set(x, y, AColor(c, 1.0f));
        },
        &cancel_);
    // If the coarse jobs do not all finish, nothing is published and the previous frame stays on
    // screen.
    if (!coarseDone) return;
    publish(coarse, generation, 0, 0.0);

    AdaptiveSampler sampler(scene, settings_.sampling);
    while (!sampler.done() && sampler.rounds() < settings_.maxPasses) {
        if (!sampler.round(mtl, settings_.threads, &cancel_)) return;
        const Image image =
            resolvePreview(sampler.samples(), true, settings_.threads, settings_.denoiser);
        // A cancel that arrives during the resolve drops this image, so a stopped generation
        // publishes nothing more.
        if (cancel_.load()) return;
        // A finished preview reports maxPasses as its pass count, whether the sampler converged or
        // ran out of rounds.
        const bool finished = sampler.done() || sampler.rounds() >= settings_.maxPasses;
        publish(image, generation, finished ? settings_.maxPasses : sampler.rounds(),
                sampler.samples().meanSamples());
    }
    busy_ = false;
}

void ProgressiveRenderer::publish(const Image& image, std::uint64_t generation, int passes,
                                  double samples) {
    PreviewFrame f;
    f.width = image.width;
    f.height = image.height;
    f.generation = generation;
    f.passes = passes;
    f.samples = samples;
    f.argb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            f.argb[static_cast<std::size_t>(y) * image.width + x] = toArgb(image.at(x, y));
    {
        const std::lock_guard<std::mutex> lock(frameMutex_);
        // Only the move happens under the lock. The ARGB conversion above runs unlocked, so
        // callers of frame() wait just for the swap.
        frame_ = std::move(f);
    }
    // The callback runs on the driver thread after the lock is released, so it can call frame()
    // without deadlocking.
    if (onPass_) onPass_(generation, passes);
}
