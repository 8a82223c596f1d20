/*
 * Shades the preview in rounds over tiles. The constructor bounds the settings and marks every
 * tile active. Each round adds samples to the pixels of the active tiles on worker threads, then
 * keeps only the tiles that are unfinished, not full, or still above the error threshold. Each
 * sample's jitter depends only on the pixel and the sample index, so the samples do not depend on
 * thread order; taken_ and possible_ feed progress.
 */
#include "AdaptiveSampler.h"

#include <algorithm>

#include "PixelJitter.h"
#include "SampleShadeContext.h"

// A miss leaves hit false and takes the background at the same position. A hit records the shade
// colour with the hit's normal and its ray distance t.
PixelSample shadePreviewSample(Mtl& mtl, const SampleScene& scene, float px, float py) {
    PixelSample s;
    const Ray ray = scene.cameraRay(px, py);
    SurfaceHit hit;
    if (!scene.intersect(ray, hit)) {
        s.color = scene.backgroundAt(px, py);
        return s;
    }
    SampleShadeContext sc(scene, ray, hit, px, py);
    mtl.Shade(sc);
    s.color = sc.out.c;
    s.hit = true;
    s.normal = hit.normal;
    s.depth = hit.t;
    return s;
}

AdaptiveSampler::AdaptiveSampler(const SampleScene& scene, const AdaptiveSettings& settings)
    : scene_(&scene),
      settings_(settings),
      tiles_(centreOutTiles(scene.width(), scene.height(), settings.tileSize)),
      samples_(scene.width(), scene.height()) {
    // For example, maxSamples 8000 becomes 4096, and firstSamples 2 with maxSamples 1 becomes 1.
    settings_.maxSamples = std::clamp(settings_.maxSamples, 1, kMaxPixelSamples);
    settings_.firstSamples = std::clamp(settings_.firstSamples, 1, settings_.maxSamples);
    settings_.roundSamples = std::max(settings_.roundSamples, 1);
    active_.resize(tiles_.size());
    for (std::size_t i = 0; i < tiles_.size(); ++i) active_[i] = static_cast<int>(i);
}

bool AdaptiveSampler::round(Mtl& mtl, int threads, const std::atomic<bool>* cancel,
                            Clock::time_point deadline, const std::function<void()>& onTile) {
    if (done()) return true;
    const bool first = rounds_ == 0;
    const int add = first ? settings_.firstSamples : settings_.roundSamples;
    // A job either skips its tile or shades every pixel of it, so all pixels of a tile share one
    // count and the corner pixel stands for the tile. A 16x16 tile at 2 of 4 samples adds 16*16*2
    // = 512.
    possible_ = taken_.load();
    for (int i : active_) {
        const TileRect& t = tiles_[static_cast<std::size_t>(i)];
        possible_ +=
            static_cast<std::uint64_t>(t.x1 - t.x0) * static_cast<std::uint64_t>(t.y1 - t.y0) *
            (static_cast<std::uint64_t>(settings_.maxSamples) - samples_.at(t.x0, t.y0).count);
    }
    const bool timed = deadline != Clock::time_point::max();
    // Whether each active tile got its samples this round; written by the tile's thread only.
    std::vector<char> finished(active_.size(), 0);
    const bool completed = runPreviewJobs(
        static_cast<int>(active_.size()), threads,
        [&](int job, int) {
            // The first round always completes: every pixel needs a sample in both halves.
            if (!first && timed && Clock::now() >= deadline) return;
            const TileRect& t = tiles_[static_cast<std::size_t>(active_[job])];
            std::uint64_t shaded = 0;
            for (int y = t.y0; y < t.y1; ++y) {
                for (int x = t.x0; x < t.x1; ++x) {
                    const std::uint32_t n = samples_.at(x, y).count;
                    const std::uint32_t end =
                        std::min<std::uint32_t>(n + static_cast<std::uint32_t>(add),
                                                static_cast<std::uint32_t>(settings_.maxSamples));
                    // Each pixel goes from its count n up to at most maxSamples. A first round of
                    // 2 with a cap of 4 leaves room for one later round of 2.
                    for (std::uint32_t i = n; i < end; ++i) {
                        const Point2 j = pixelJitter(x, y, i);
                        samples_.add(x, y,
                                     shadePreviewSample(mtl, *scene_, static_cast<float>(x) + j.x,
                                                        static_cast<float>(y) + j.y));
                    }
                    shaded += end - n;
                }
            }
            finished[static_cast<std::size_t>(job)] = 1;
            taken_.fetch_add(shaded, std::memory_order_relaxed);
            if (onTile) onTile();
        },
        cancel);
    // A cancelled round neither counts nor prunes tiles. If the first round is cancelled, the next
    // call runs as the first again.
    if (!completed) return false;
    ++rounds_;

    std::vector<int> still;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const TileRect& t = tiles_[static_cast<std::size_t>(active_[i])];
        const bool full =
            samples_.at(t.x0, t.y0).count >= static_cast<std::uint32_t>(settings_.maxSamples);
        // A tile leaves the active list only if it was shaded this round and is either full or
        // below the error threshold; a tile skipped for time stays.
        if (finished[i] && (full || samples_.tileError(t) < settings_.errorThreshold)) continue;
        still.push_back(active_[i]);
    }
    active_ = std::move(still);
    return true;
}

double AdaptiveSampler::progress() const {
    if (done()) return 1.0;
    const double taken = static_cast<double>(taken_.load(std::memory_order_relaxed));
    // For example, 512 taken of 2048 possible gives 0.25. Before any round possible_ is 0, so
    // progress is 0.
    return possible_ > 0 ? std::min(taken / static_cast<double>(possible_), 1.0) : 0.0;
}
