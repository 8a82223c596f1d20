/*
 * Checks denoisePreview on synthetic per-pixel means. noisyImage builds a kSide by kSide
 * PixelMeans from kSamples draws per pixel. It stores the mean in color and the difference of the
 * even and odd half means in halfDiff, with depth 3, full coverage and a normal chosen by column.
 * meanOver and fireflies then measure the input and the output. The tests check that the mean is
 * kept and fireflies removed, that regions with different normals stay apart, and that uncovered
 * pixels come back unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Denoiser.h"

namespace {

constexpr int kSide = 48;
// Four draws per pixel, two in each half, which is why halfDiff divides by kSamples / 2.
constexpr int kSamples = 4;

// A heavy-tailed pixel estimator: mostly a small value, now and then a firefly.
struct Fireflies {
    float base;
    float firefly = 5.0f;
    float chance = 0.03f;
    // A firefly with probability chance, otherwise base plus a uniform 0 to 0.1 whose mean is
    // 0.05; for base 0.2 that is 0.97 * 0.25 + 0.03 * 5 = 0.3925.
    float mean() const { return (1.0f - chance) * (base + 0.05f) + chance * firefly; }
    float draw(std::mt19937& rng) const {
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        // The first u(rng) decides the firefly, and only non-fireflies consume a second draw, so
        // the draw sequence depends on the outcomes.
        return u(rng) < chance ? firefly : base + 0.1f * u(rng);
    }
};

// The per-pixel means of kSamples draws, split into two halves, over a square the object
// covers; `estimatorAt(x)` picks the estimator and `normalAt(x)` the normal by column.
template <class Estimator, class Normal>
PixelMeans noisyImage(Estimator estimatorAt, Normal normalAt, std::uint32_t seed) {
    std::mt19937 rng(seed);
    PixelMeans m;
    m.width = kSide;
    m.height = kSide;
    const std::size_t n = kSide * kSide;
    m.color.resize(n);
    m.halfDiff.resize(n);
    m.normal.resize(n);
    m.depth.assign(n, 3.0f);
    m.coverage.assign(n, 1.0f);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const auto& e = estimatorAt(x);
            float half[2] = {0.0f, 0.0f};
            // s & 1 sends even draws to half[0] and odd draws to half[1].
            for (int s = 0; s < kSamples; ++s) half[s & 1] += e.draw(rng);
            const std::size_t i = static_cast<std::size_t>(y * kSide + x);
            const float v = (half[0] + half[1]) / kSamples;
            // Draws 0.2, 0.3, 0.25 and 5.0 give halves 0.45 and 5.3, so v = 5.75 / 4 = 1.4375 and
            // d = (0.45 - 5.3) / 2 = -2.425.
            const float d = (half[0] - half[1]) / (kSamples / 2);
            m.color[i] = Color(v, v, v);
            m.halfDiff[i] = Color(d, d, d);
            m.normal[i] = normalAt(x);
        }
    }
    return m;
}

// The images are grey, so the green channel stands for all three; the mean covers every row in
// columns x0 up to x1.
double meanOver(const std::vector<Color>& c, int x0, int x1) {
    double sum = 0.0;
    for (int y = 0; y < kSide; ++y)
        for (int x = x0; x < x1; ++x)
            sum += static_cast<double>(c[static_cast<std::size_t>(y * kSide + x)].g);
    return sum / (kSide * (x1 - x0));
}

// Pixels more than 0.3 above the median of their 3x3 neighbourhood.
int fireflies(const std::vector<Color>& c) {
    int count = 0;
    // Border pixels are skipped so the 3x3 window stays inside the image.
    for (int y = 1; y + 1 < kSide; ++y) {
        for (int x = 1; x + 1 < kSide; ++x) {
            float v[9];
            int k = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    v[k++] = c[static_cast<std::size_t>((y + dy) * kSide + x + dx)].g;
            // After nth_element, v[4] is the median of the nine.
            std::nth_element(v, v + 4, v + 9);
            if (c[static_cast<std::size_t>(y * kSide + x)].g > v[4] + 0.3f) ++count;
        }
    }
    return count;
}

TEST(Denoiser, KeepsTheMeanAndRemovesFireflies) {
    const Fireflies e{0.2f};
    double noisySum = 0.0;
    double cleanSum = 0.0;
    // Six images with seeds 11 to 16 average the firefly noise down before the mean is compared.
    const int kImages = 6;
    for (int i = 0; i < kImages; ++i) {
        const PixelMeans m = noisyImage([&](int) -> const Fireflies& { return e; },
                                        [](int) { return Point3(0, 0, 1); }, 11u + i);
        const std::vector<Color> out = denoisePreview(m, 2);
        noisySum += meanOver(m.color, 0, kSide);
        cleanSum += meanOver(out, 0, kSide);
        EXPECT_GT(fireflies(m.color), 50) << "the input is noisy";
        EXPECT_EQ(fireflies(out), 0);
    }
    // The filter is a weighted mean of the noisy pixels: it keeps their mean (within 1%).
    EXPECT_NEAR(cleanSum / kImages, noisySum / kImages, 0.01 * noisySum / kImages);
    const double expected = static_cast<double>(e.mean());
    // The expected value is 0.3925 for base 0.2, and the denoised mean must come within 3% of it.
    EXPECT_NEAR(cleanSum / kImages, expected, 0.03 * expected);
}

TEST(Denoiser, KeepsRegionsTheFeaturesSeparate) {
    const Fireflies dark{0.1f, 1.0f, 0.02f};
    const Fireflies bright{0.8f, 3.0f, 0.02f};
    auto estimatorAt = [&](int x) -> const Fireflies& { return x < kSide / 2 ? dark : bright; };
    auto normalAt = [](int x) { return x < kSide / 2 ? Point3(1, 0, 0) : Point3(0, 1, 0); };
    const PixelMeans m = noisyImage(estimatorAt, normalAt, 5u);
    const std::vector<Color> out = denoisePreview(m, 1);
    // Each half's mean must be kept within 2% of its noisy mean.
    for (const auto& [x0, x1] : {std::pair{0, kSide / 2}, std::pair{kSide / 2, kSide}}) {
        SCOPED_TRACE(x0);
        EXPECT_NEAR(meanOver(out, x0, x1), meanOver(m.color, x0, x1),
                    0.02 * meanOver(m.color, x0, x1));
    }
    // The columns either side of the edge stay apart.
    EXPECT_LT(meanOver(out, kSide / 2 - 1, kSide / 2), 0.4);
    EXPECT_GT(meanOver(out, kSide / 2, kSide / 2 + 1), 0.7);
}

TEST(Denoiser, LeavesTheBackgroundAsItIs) {
    const Fireflies e{0.3f};
    PixelMeans m = noisyImage([&](int) -> const Fireflies& { return e; },
                              [](int) { return Point3(0, 0, 1); }, 3u);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * kSide + x);
            // Zero coverage marks the left 8 columns as background, each with a colour that
            // differs by column, so any filtering there would show.
            m.coverage[i] = 0.0f;
            m.color[i] = Color(static_cast<float>(x), 0.0f, 1.0f);
        }
    }
    const std::vector<Color> out = denoisePreview(m, 2);
    // Background pixels must come back exactly equal, not merely close.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(out[static_cast<std::size_t>(y * kSide + x)],
                      Color(static_cast<float>(x), 0.0f, 1.0f));
    // The covered part averages about 0.97 * 0.35 + 0.03 * 5 = 0.49, so falling to 0.2 would mean
    // the green-0 background had been mixed in.
    EXPECT_GT(meanOver(out, 8, kSide), 0.2) << "the background does not bleed in";
}

}  // namespace
