/*
 * Accumulates per-pixel sample sums and turns them into means and error estimates. add files each
 * colour into one of two halves by the parity of the pixel's running count, so half[0] gets
 * samples 0, 2, 4 and half[1] samples 1, 3, 5. tileError and means rebuild the half counts from
 * count alone (even = count - count / 2, odd = count / 2). That holds only because add increments
 * count after choosing the half.
 */
#include "PixelSamples.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the relative error of a black pixel finite: below this intensity (about a tenth of
// one 8-bit sRGB step at the dark end) noise does not show.
constexpr float kErrorIntensityFloor = 1e-4f;

}  // namespace

// Negative sizes become 0 and give an empty buffer; index does no bounds check, so callers keep x
// and y inside the image.
PixelSamples::PixelSamples(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      sums_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void PixelSamples::add(int x, int y, const PixelSample& s) {
    PixelSums& p = sums_[index(x, y)];
    // The parity is read before count is incremented: with count 3 the fourth sample goes to
    // half[1], the odd half.
    float* half = p.half[p.count & 1u];
    half[0] += s.color.r;
    half[1] += s.color.g;
    half[2] += s.color.b;
    if (s.hit) {
        p.normal[0] += s.normal.x;
        p.normal[1] += s.normal.y;
        p.normal[2] += s.normal.z;
        p.depth += s.depth;
        ++p.hits;
    }
    ++p.count;
}

float PixelSamples::tileError(const TileRect& tile) const {
    double sum = 0.0;
    int pixels = 0;
    for (int y = tile.y0; y < tile.y1; ++y) {
        for (int x = tile.x0; x < tile.x1; ++x) {
            const PixelSums& p = sums_[index(x, y)];
            ++pixels;
            // With count 5 this gives odd 2 and even 3. A pixel with one sample has odd 0 and adds
            // nothing, yet it still counts toward pixels, so it weighs in the tile's mean as an
            // error of 0.
            const std::uint32_t odd = p.count / 2;
            const std::uint32_t even = p.count - odd;
            if (odd == 0) continue;
            float all = 0.0f;
            float diff = 0.0f;
            for (int c = 0; c < 3; ++c) {
                // Per channel, |I - A| with A the even half's mean. The sum over channels is then
                // divided by the square root of the channel-summed mean, floored so that a black
                // pixel gives diff / 0.01 rather than a division by zero.
                const float mean = (p.half[0][c] + p.half[1][c]) / static_cast<float>(p.count);
                all += mean;
                diff += std::fabs(mean - p.half[0][c] / static_cast<float>(even));
            }
            // A non-finite difference, from an infinite or NaN sample, is skipped so that one
            // pixel cannot make the whole tile's error infinite.
            if (!std::isfinite(diff)) continue;
            sum += static_cast<double>(diff / std::sqrt(std::max(all, kErrorIntensityFloor)));
        }
    }
    return pixels > 0 ? static_cast<float>(sum / pixels) : 0.0f;
}

double PixelSamples::meanSamples() const {
    if (sums_.empty()) return 0.0;
    double total = 0.0;
    for (const PixelSums& p : sums_) total += p.count;
    return total / static_cast<double>(sums_.size());
}

PixelMeans PixelSamples::means() const {
    PixelMeans m;
    m.width = width_;
    m.height = height_;
    const std::size_t n = sums_.size();
    m.color.resize(n);
    m.halfDiff.resize(n);
    m.normal.resize(n);
    m.depth.resize(n, 0.0f);
    m.coverage.resize(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const PixelSums& p = sums_[i];
        // Pixels without samples keep the vectors' default values, with depth and coverage at 0.
        if (p.count == 0) continue;
        const std::uint32_t odd = p.count / 2;
        const std::uint32_t even = p.count - odd;
        const Color a(p.half[0][0], p.half[0][1], p.half[0][2]);
        const Color b(p.half[1][0], p.half[1][1], p.half[1][2]);
        m.color[i] = (a + b) / static_cast<float>(p.count);
        // With a single sample halfDiff stays at its default; otherwise it is the even half's mean
        // minus the odd half's mean.
        if (odd > 0) m.halfDiff[i] = a / static_cast<float>(even) - b / static_cast<float>(odd);
        if (p.hits > 0) {
            const float inv = 1.0f / static_cast<float>(p.hits);
            m.normal[i] = Point3(p.normal[0] * inv, p.normal[1] * inv, p.normal[2] * inv);
            m.depth[i] = p.depth * inv;
        }
        // Coverage divides by all samples, so 3 hits of 4 samples give 0.75, while normal and
        // depth above average over the hits only.
        m.coverage[i] = static_cast<float>(p.hits) / static_cast<float>(p.count);
    }
    return m;
}
