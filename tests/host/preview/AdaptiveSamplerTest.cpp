#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>

#include "AdaptiveSampler.h"
#include "PreviewRenderer.h"
#include "tests/support/PlainMtl.h"

namespace {

// A material whose shade call answers `level` plus, when noisy, a hashed value of the call
// count in [-noise, noise] (deterministic per call, different between calls).
class LevelMtl : public PlainMtl {
public:
    LevelMtl(float level, float noise) : level_(level), noise_(noise) {}
    void Shade(ShadeContext& sc) override {
        std::uint32_t h = calls_.fetch_add(1) * 0x9e3779b9u;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        const float u = static_cast<float>(h >> 8) / 16777216.0f;
        const float v = level_ + noise_ * (2.0f * u - 1.0f);
        sc.out.c = Color(v, v, v);
    }
    std::uint32_t calls() const { return calls_.load(); }

private:
    float level_;
    float noise_;
    std::atomic<std::uint32_t> calls_{0};
};

TEST(AdaptiveSampler, StopsWhereTheImageIsCleanAndSamplesOnWhereItIsNot) {
    const struct {
        float noise;
        std::uint32_t centreSamples;
        const char* what;
    } cases[] = {
        {0.0f, 2, "noiseless: the first round is enough"},
        {0.4f, 12, "noisy sphere: its pixels reach the cap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelMtl mtl(0.5f, c.noise);
        // Tiles of the sphere's inside and of the background's corner, away from the
        // silhouette (whose antialiasing is noise of its own).
        SampleScene scene(64, 64);
        AdaptiveSettings settings;
        settings.tileSize = 8;
        settings.maxSamples = 12;
        settings.errorThreshold = 0.001f;
        AdaptiveSampler sampler(scene, settings);
        int rounds = 0;
        while (!sampler.done()) {
            ASSERT_TRUE(sampler.round(mtl, 2));
            ASSERT_LT(++rounds, 100);
        }
        EXPECT_EQ(sampler.samples().at(32, 32).count, c.centreSamples);
        EXPECT_EQ(sampler.samples().at(0, 0).count, 2u) << "the plain background is clean";
        EXPECT_EQ(sampler.progress(), 1.0);
    }
}

TEST(AdaptiveSampler, ADeadlineInThePastStillTakesTheFirstRoundOnly) {
    LevelMtl mtl(0.5f, 0.4f);
    SampleScene scene(24, 24);
    AdaptiveSettings settings;
    settings.errorThreshold = 0.0f;
    AdaptiveSampler sampler(scene, settings);
    const auto past = AdaptiveSampler::Clock::now();
    ASSERT_TRUE(sampler.round(mtl, 2, nullptr, past));
    ASSERT_TRUE(sampler.round(mtl, 2, nullptr, past));
    EXPECT_DOUBLE_EQ(sampler.samples().meanSamples(), settings.firstSamples);
    EXPECT_FALSE(sampler.done()) << "the skipped tiles stay active";
}

TEST(AdaptiveSampler, TheRenderedImageIsTheMeanOfTheSamples) {
    LevelMtl mtl(0.25f, 0.2f);
    SampleScene scene(32, 32);
    PreviewRenderOptions options;
    options.threads = 2;
    options.denoise = false;
    options.sampling.maxSamples = 64;
    options.sampling.errorThreshold = 0.0f;
    PreviewRenderStats stats;
    const Image image = renderPreview(mtl, scene, options, &stats);
    EXPECT_DOUBLE_EQ(stats.meanSamples, 64.0);
    // The sphere's centre: 64 samples of a uniform +-0.2 spread have a standard deviation of
    // 0.2 / sqrt(3 * 64) = 0.014 about 0.25.
    EXPECT_NEAR(image.at(16, 16).r, 0.25f, 0.06f);
    EXPECT_EQ(image.at(16, 16).a, 1.0f);
}

}  // namespace
