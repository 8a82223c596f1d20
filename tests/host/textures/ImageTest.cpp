/*
 * Tests the Image sampling helpers on a 2 x 2 image with four distinct colours, one of them at
 * zero alpha, so each blend can be read off its weights. Pixel centres lie at 0.25 and 0.75 in s
 * and t, with t counting down from the top row. Bilinear and nearest sampling are checked under
 * clamping and repeating, with NaN, infinite and distant coordinates and on an empty image, and
 * the sRGB transfer pair at fixed points and as a round trip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Image.h"

namespace {

// 2 x 2: red, green on the top row; blue, white below.
Image quad() {
    Image img(2, 2);
    img.set(0, 0, {1, 0, 0, 1});
    img.set(1, 0, {0, 1, 0, 1});
    img.set(0, 1, {0, 0, 1, 1});
    // Zero alpha here makes the alpha channel show its weight: the centre of all four reads (1 + 1
    // + 1 + 0) / 4 = 0.75.
    img.set(1, 1, {1, 1, 1, 0});
    return img;
}

void expectColor(const AColor& got, const AColor& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-6f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-6f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-6f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-6f) << what;
}

TEST(Image, BilinearOnTwoByTwo) {
    const Image img = quad();
    // Under Repeat s = 0 lies halfway between the last column's centre, 0.75 - 1, and the first at
    // 0.25, so red and green blend evenly; Clamp holds the first column.
    const struct {
        float s, t;
        Wrap wrap;
        AColor want;
        const char* what;
    } cases[] = {
        {0.25f, 0.25f, Wrap::Clamp, {1, 0, 0, 1}, "top-left pixel centre"},
        {0.75f, 0.75f, Wrap::Clamp, {1, 1, 1, 0}, "bottom-right pixel centre"},
        {0.5f, 0.25f, Wrap::Clamp, {0.5f, 0.5f, 0, 1}, "between the top pixels"},
        {0.5f, 0.5f, Wrap::Clamp, {0.5f, 0.5f, 0.5f, 0.75f}, "centre of all four"},
        {0.0f, 0.25f, Wrap::Clamp, {1, 0, 0, 1}, "left edge clamps"},
        {0.0f, 0.25f, Wrap::Repeat, {0.5f, 0.5f, 0, 1}, "left edge wraps to the right column"},
        {1.25f, 0.25f, Wrap::Repeat, {1, 0, 0, 1}, "one period on"},
        {-0.75f, 0.25f, Wrap::Repeat, {1, 0, 0, 1}, "one period back"},
        {std::numeric_limits<float>::quiet_NaN(),
         0.25f,
         Wrap::Repeat,
         {0.5f, 0.5f, 0, 1},
         "NaN reads as 0"},
        {std::numeric_limits<float>::infinity(),
         0.25f,
         Wrap::Clamp,
         {1, 0, 0, 1},
         "infinity reads as 0"},
        {1e30f, 0.75f, Wrap::Clamp, {1, 1, 1, 0}, "far beyond clamps"},
    };
    // Every case passes the same wrap mode for s and for t.
    for (const auto& c : cases)
        expectColor(sampleBilinear(img, c.s, c.t, c.wrap, c.wrap), c.want, c.what);
}

TEST(Image, NearestPicksTheContainingPixel) {
    const Image img = quad();
    // Pixel boundaries fall at 0.5, so 0.49 picks column 0 and 0.51 row 1.
    expectColor(sampleNearest(img, 0.49f, 0.51f, Wrap::Clamp, Wrap::Clamp), {0, 0, 1, 1},
                "bottom-left");
    expectColor(sampleNearest(img, 0.51f, 0.49f, Wrap::Clamp, Wrap::Clamp), {0, 1, 0, 1},
                "top-right");
    expectColor(sampleNearest(img, 1.0f, 1.0f, Wrap::Repeat, Wrap::Repeat), {1, 0, 0, 1},
                "wraps to start");
    expectColor(sampleNearest(img, 1.0f, 1.0f, Wrap::Clamp, Wrap::Clamp), {1, 1, 1, 0},
                "clamps to end");
}

TEST(Image, EmptyImageReadsTransparentBlack) {
    // An image with no pixels must return transparent black rather than index anything.
    expectColor(sampleBilinear(Image(), 0.5f, 0.5f, Wrap::Repeat, Wrap::Repeat), {0, 0, 0, 0},
                "bilinear");
    expectColor(sampleNearest(Image(), 0.5f, 0.5f, Wrap::Repeat, Wrap::Repeat), {0, 0, 0, 0},
                "nearest");
}

TEST(Image, SrgbTransfer) {
    EXPECT_FLOAT_EQ(srgbToLinear(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(srgbToLinear(1.0f), 1.0f);
    EXPECT_NEAR(srgbToLinear(0.5f), 0.21404f, 1e-5f);
    // 0.04 lies below the sRGB threshold 0.04045, so it is divided by 12.92 rather than passed
    // through the power curve.
    EXPECT_NEAR(srgbToLinear(0.04f), 0.04f / 12.92f, 1e-7f);  // linear toe
    // About a hundred values across 0 to 1 must survive conversion to linear and back within 1e-5.
    for (float v = 0.0f; v <= 1.0f; v += 0.01f)
        EXPECT_NEAR(linearToSrgb(srgbToLinear(v)), v, 1e-5f) << v;
}

}  // namespace
