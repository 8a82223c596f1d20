/*
 * Denoises the covered pixels in three steps: a 3x3 median guide of the mean colours, then a
 * per-pixel variance from the half-buffer difference averaged over a 5x5 window, then a filter
 * that replaces each covered pixel by an exp(-d) weighted mean of its covered neighbours' noisy
 * colours. The two precomputed arrays are only read by the band jobs. Each job writes only its own
 * rows of the output.
 */
#include "Denoiser.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "TileScheduler.h"

namespace {

// Rows a denoising job filters.
constexpr int kBandRows = 8;
// Keeps the colour distance finite where the variance estimate is 0 (a noiseless region).
constexpr float kVarianceFloor = 1e-6f;
// Half-width of the windows the variance estimate is averaged over: one pixel's two halves
// give a variance estimate with one degree of freedom, far too noisy alone.
constexpr int kVarianceRadius = 2;
// Beyond this distance a weight is negligible (e^-12 < 1e-5) and is not computed.
constexpr float kMaxDistance = 12.0f;

// Row-major index of (x, y) into the width x height arrays of PixelMeans.
struct Grid {
    int width;
    int height;
    std::size_t at(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};

// Median of the mean colours over the object pixels of the 3x3 neighbourhood, per channel.
std::vector<Color> medianGuide(const PixelMeans& m, const Grid& g) {
    // Starts as a copy, so uncovered pixels keep their mean colour.
    std::vector<Color> guide = m.color;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (m.coverage[g.at(x, y)] <= 0.0f) continue;
            std::array<float, 9> v[3];
            // The centre pixel is covered, so n is at least 1; only the first n of the nine slots
            // are used.
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = x + dx;
                    const int qy = y + dy;
                    if (qx < 0 || qy < 0 || qx >= g.width || qy >= g.height) continue;
                    const std::size_t q = g.at(qx, qy);
                    if (m.coverage[q] <= 0.0f) continue;
                    for (int c = 0; c < 3; ++c) v[c][static_cast<std::size_t>(n)] = m.color[q][c];
                    ++n;
                }
            }
            Color med;
            for (int c = 0; c < 3; ++c) {
                // Index n / 2 is the true median for odd n and the upper of the two middle values
                // for even n, for example the third smallest of 4.
                auto mid = v[c].begin() + n / 2;
                std::nth_element(v[c].begin(), mid, v[c].begin() + n);
                med[c] = *mid;
            }
            guide[g.at(x, y)] = med;
        }
    }
    return guide;
}

// Variance of each pixel's mean colour (averaged over the channels), from the half-buffer
// difference: Var(mean) = E[(A - B)^2] / 4 for halves of equal size, averaged over the object
// pixels of a window.
std::vector<float> varianceEstimate(const PixelMeans& m, const Grid& g) {
    const std::size_t n = m.color.size();
    std::vector<float> raw(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Color& d = m.halfDiff[i];
        // The squared difference is summed over three channels, then divided by 4 for one
        // channel's variance and by 3 for the channel average, hence 12. A non-finite result
        // counts as 0.
        const float v = (d.r * d.r + d.g * d.g + d.b * d.b) / 12.0f;
        raw[i] = std::isfinite(v) ? v : 0.0f;
    }
    std::vector<float> out(n, 0.0f);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (m.coverage[g.at(x, y)] <= 0.0f) continue;
            float sum = 0.0f;
            int count = 0;
            for (int qy = std::max(y - kVarianceRadius, 0);
                 qy <= std::min(y + kVarianceRadius, g.height - 1); ++qy) {
                for (int qx = std::max(x - kVarianceRadius, 0);
                     qx <= std::min(x + kVarianceRadius, g.width - 1); ++qx) {
                    if (m.coverage[g.at(qx, qy)] <= 0.0f) continue;
                    sum += raw[g.at(qx, qy)];
                    ++count;
                }
            }
            // count is at least 1, since the centre pixel itself is covered.
            out[g.at(x, y)] = sum / static_cast<float>(count);
        }
    }
    return out;
}

float squaredLength(const Point3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

}  // namespace

std::vector<Color> denoisePreview(const PixelMeans& m, int threads,
                                  const DenoiseSettings& settings) {
    const Grid g{m.width, m.height};
    std::vector<Color> out = m.color;
    if (m.width <= 0 || m.height <= 0) return out;
    const std::vector<Color> guide = medianGuide(m, g);
    const std::vector<float> variance = varianceEstimate(m, g);
    const int r = std::max(settings.radius, 0);
    // The tolerances are squared and inverted once. With normalTolerance 0.12, a normal difference
    // of length 0.12 adds exactly 1 to the feature distance.
    const float k2 = settings.colorTolerance * settings.colorTolerance;
    const float invNormal = 1.0f / (settings.normalTolerance * settings.normalTolerance);
    const float invDepth = 1.0f / (settings.depthTolerance * settings.depthTolerance);
    const float invCoverage = 1.0f / (settings.coverageTolerance * settings.coverageTolerance);
    // A height of 20 gives (20 + 7) / 8 = 3 bands: rows 0-7, 8-15 and 16-19.
    const int bands = (m.height + kBandRows - 1) / kBandRows;
    runPreviewJobs(bands, threads, [&](int band, int) {
        const int y1 = std::min((band + 1) * kBandRows, m.height);
        for (int y = band * kBandRows; y < y1; ++y) {
            for (int x = 0; x < m.width; ++x) {
                const std::size_t p = g.at(x, y);
                if (m.coverage[p] <= 0.0f) continue;
                // Depth differences are taken relative to this pixel's depth, floored so that a
                // zero depth does not divide by zero.
                const float depthP = std::max(m.depth[p], kVarianceFloor);
                Color sum(0.0f, 0.0f, 0.0f);
                float weights = 0.0f;
                for (int dy = -r; dy <= r; ++dy) {
                    const int qy = y + dy;
                    if (qy < 0 || qy >= m.height) continue;
                    for (int dx = -r; dx <= r; ++dx) {
                        const int qx = x + dx;
                        if (qx < 0 || qx >= m.width) continue;
                        const std::size_t q = g.at(qx, qy);
                        if (m.coverage[q] <= 0.0f) continue;
                        const float dc = m.coverage[p] - m.coverage[q];
                        const float dd = (m.depth[p] - m.depth[q]) / depthP;
                        const float feature = squaredLength(m.normal[p] - m.normal[q]) * invNormal +
                                              dd * dd * invDepth + dc * dc * invCoverage;
                        // The negated comparison also drops a NaN distance.
                        if (!(feature < kMaxDistance)) continue;
                        const Color gd = guide[p] - guide[q];
                        // With colorTolerance 2, k2 is 4, and the squared guide difference is
                        // divided by 12 times the summed variances. The floor keeps the quotient
                        // finite where both variances are 0.
                        const float color =
                            (gd.r * gd.r + gd.g * gd.g + gd.b * gd.b) /
                            (3.0f * k2 * (variance[p] + variance[q]) + kVarianceFloor);
                        // Taking the larger distance makes exp(-d) the smaller of the colour and
                        // feature weights. The pixel itself, with equal guide and features, has
                        // distance 0 and weight 1.
                        const float d = std::max(feature, color);
                        if (!(d < kMaxDistance)) continue;
                        const float w = std::exp(-d);
                        const Color& c = m.color[q];
                        // A neighbour with a non-finite colour is left out of the mean.
                        if (!(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)))
                            continue;
                        sum += c * w;
                        weights += w;
                    }
                }
                // With no weight at all, as when every candidate including the pixel itself has a
                // non-finite colour, the pixel keeps its mean colour.
                if (weights > 0.0f) out[p] = sum / weights;
            }
        }
    });
    return out;
}
