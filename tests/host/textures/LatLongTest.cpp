#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "LatLong.h"

namespace {

TEST(LatLong, AxisDirections) {
    const struct {
        Point3 dir;
        float s, t;
        const char* what;
    } cases[] = {
        {{1, 0, 0}, 0.5f, 0.5f, "+X at the image centre"},
        {{0, 1, 0}, 0.25f, 0.5f, "+Y a quarter from the left"},
        {{0, -1, 0}, 0.75f, 0.5f, "-Y three quarters from the left"},
        {{0, 0, 1}, 0.5f, 0.0f, "+Z the top row"},
        {{0, 0, -1}, 0.5f, 1.0f, "-Z the bottom row"},
        {{0, 0, 3}, 0.5f, 0.0f, "length does not matter"},
        {{0, 0, 0}, 0.5f, 0.0f, "zero vector reads the top"},
    };
    for (const auto& c : cases) {
        const Point2 st = latLongFromDirection(c.dir);
        EXPECT_NEAR(st.x, c.s, 1e-6f) << c.what;
        EXPECT_NEAR(st.y, c.t, 1e-6f) << c.what;
    }
    // -X is the seam: either edge of the image.
    const Point2 seam = latLongFromDirection({-1, 0, 0});
    EXPECT_TRUE(std::abs(seam.x) < 1e-6f || std::abs(seam.x - 1.0f) < 1e-6f) << seam.x;
    EXPECT_NEAR(seam.y, 0.5f, 1e-6f);
}

TEST(LatLong, LookupWrapsAcrossTheSeamAndClampsAtThePoles) {
    // Four columns: the -X seam lies between the last and the first.
    Image img(4, 2);
    const float column[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) img.set(x, y, {column[x], static_cast<float>(y), 0, 1});
    }
    const AColor seam = lookupLatLong(img, {-1, 0, 0});
    EXPECT_NEAR(seam.r, 1.5f, 1e-5f);  // average of columns 3 and 0
    const AColor up = lookupLatLong(img, {0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(up.g, 0.0f, 1e-6f);  // the top row only, no wrap to the bottom
    const AColor down = lookupLatLong(img, {0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(down.g, 1.0f, 1e-6f);
}

// The lookup as libm's trigonometry gives it: the reference the fast lookup is held to.
Point2 referenceLatLong(const Point3& d) {
    const double azimuth = std::atan2(static_cast<double>(d.y), static_cast<double>(d.x));
    const double polar = std::atan2(std::hypot(static_cast<double>(d.x), static_cast<double>(d.y)),
                                    static_cast<double>(d.z));
    return {static_cast<float>(0.5 - 0.5 * azimuth / std::numbers::pi),
            static_cast<float>(polar / std::numbers::pi)};
}

TEST(LatLong, FastLookupMatchesTheTrigonometricOne) {
    // An image with detail in every pixel, so that a coordinate error shows in the colour.
    Image img(512, 256);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.set(x, y, {static_cast<float>((x * 7 + y * 13) % 17), static_cast<float>(y), 1, 1});
    std::mt19937 rng(7);
    std::normal_distribution<float> n(0.0f, 1.0f);
    float worstCoord = 0.0f;
    float worstColour = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        Point3 d(n(rng), n(rng), n(rng));
        if (i % 4 == 1) d.z *= 1e-4f;  // near the horizon
        if (i % 4 == 2) d.x *= 1e-4f;  // near the +-Y meridians
        const Point2 fast = latLongFromDirection(d);
        Point2 ref = referenceLatLong(d);
        // Both edges of the seam are the same place.
        if (std::fabs(fast.x - ref.x) > 0.5f) ref.x += fast.x > ref.x ? 1.0f : -1.0f;
        worstCoord = std::max({worstCoord, std::fabs(fast.x - ref.x), std::fabs(fast.y - ref.y)});
        const AColor a = lookupLatLong(img, d);
        const AColor b = sampleBilinear(img, ref.x, ref.y, Wrap::Repeat, Wrap::Clamp);
        worstColour = std::max({worstColour, std::fabs(a.r - b.r), std::fabs(a.g - b.g)});
    }
    EXPECT_LT(worstCoord, 2e-7f) << "a ten-thousandth of a pixel of an 8192-wide image";
    // Colours change by up to 16 per pixel: 512 * 16 * 2e-7 (plus float rounding).
    EXPECT_LT(worstColour, 5e-3f);
}

}  // namespace
