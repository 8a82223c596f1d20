/*
 * Tests for the normal bump texture, which reads a sub-map's colour as a tangent-space normal and
 * returns how far the mapped normal is from the surface normal. Each case fills a shade context
 * from a SurfaceSample with the normal +z. The cases cover the tangent frame, degenerate tangents,
 * having no map, cloning, and reading an image file as raw data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ConstantTexmap.h"
#include "ImageIO.h"
#include "NormalBump.h"
#include "tests/host/ShadingSupport.h"

namespace {

using shadetest::SurfaceSample;

// Pairs a bump texture with a constant map plugged into its one slot, so each case can set the map
// colour and read the result.
struct Bump {
    NormalBumpTexture* bump = new NormalBumpTexture();
    ConstantTexmap* map = new ConstantTexmap();
    Bump() { bump->SetSubTexmap(0, map); }
    ~Bump() { bump->DeleteThis(); }  // the map goes with its last reference
};

// Compares each component on its own, so a failure shows the axis and the case label.
void expectVector(const Point3& got, const Point3& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(NormalBump, IdentityAndSlot) {
    Bump b;
    MSTR name;
    b.bump->GetClassName(name);
    EXPECT_EQ(name, L"Normal Bump");
    EXPECT_EQ(b.bump->NumSubTexmaps(), 1);
    EXPECT_EQ(b.bump->GetSubTexmap(0), b.map);
    EXPECT_EQ(b.bump->GetReference(0), b.map);
}

// Each channel c becomes 2c - 1, so (1, 0.5, 0.5) is +u. The frame is normalised: dP/du (2,0,0)
// gives u = (1,0,0), so the mapped normal is (1,0,0) and the offset from +z is (1,0,-1).
TEST(NormalBump, TangentSpaceToWorld) {
    const struct {
        AColor color;
        Point3 dpdu, dpdv;
        Point3 want;
        const char* what;
    } cases[] = {
        {{0.5f, 0.5f, 1.0f}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0}, "flat normal: no offset"},
        {{1.0f, 0.5f, 0.5f}, {2, 0, 0}, {0, 3, 0}, {1, 0, -1}, "along the u tangent"},
        {{0.5f, 1.0f, 0.5f}, {2, 0, 0}, {0, 3, 0}, {0, 1, -1}, "along the v tangent"},
        {{0.5f, 1.0f, 0.5f}, {2, 0, 0}, {0, -3, 0}, {0, -1, -1}, "mirrored v follows dP/dv"},
        {{1.0f, 0.5f, 0.5f}, {1, 0, 1}, {0, 1, 0}, {1, 0, -1}, "dP/du made perpendicular"},
        {{1.0f, 0.5f, 1.0f},
         {0, 2, 0},
         {-2, 0, 0},
         {0, std::sqrt(0.5f), std::sqrt(0.5f) - 1},
         "turned frame, halfway between tangent and normal"},
    };
    // A fresh texture per case keeps one colour from leaking into the next.
    for (const auto& c : cases) {
        Bump b;
        b.map->SetColor(c.color);
        SurfaceSample sample({0, 0, 1}, {0, 0, -1}, {}, c.dpdu, c.dpdv);
        SampleShadeContext sc = sample.context();
        expectVector(b.bump->EvalNormalPerturb(sc), c.want, 1e-6f, c.what);
    }
}

// Zero, NaN or normal-parallel tangents, a colour decoding to (0,0,0) and a NaN channel must all
// still give a finite unit normal once the offset is added back.
TEST(NormalBump, DegenerateTangentsStayFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Point3 dpdu, dpdv;
        AColor color;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1.0f, 0.5f, 0.5f}},      // no UVs
        {{0, 0, 5}, {0, 0, 1}, {0.8f, 0.2f, 0.7f}},      // tangent along the normal (a pole)
        {{nan, 0, 0}, {0, nan, 0}, {0.8f, 0.2f, 0.7f}},  // broken derivatives
        {{1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}},      // a map colour that encodes no direction
        {{1, 0, 0}, {0, 1, 0}, {nan, 0.5f, 1.0f}},
    };
    for (const auto& c : cases) {
        Bump b;
        b.map->SetColor(c.color);
        SurfaceSample sample({0, 0, 1}, {0, 0, -1}, {}, c.dpdu, c.dpdv);
        SampleShadeContext sc = sample.context();
        // The texture returns an offset, so adding the sample normal recovers the mapped normal
        // that is checked.
        const Point3 mapped = b.bump->EvalNormalPerturb(sc) + sc.Normal();
        EXPECT_TRUE(std::isfinite(mapped.x) && std::isfinite(mapped.y) && std::isfinite(mapped.z));
        EXPECT_NEAR(Length(mapped), 1.0f, 1e-5f);
    }
}

// With no sub-map the offset is zero and the colour is the flat-normal encoding (0.5, 0.5, 1).
TEST(NormalBump, WithoutAMapNothingMoves) {
    NormalBumpTexture* bump = new NormalBumpTexture();
    SurfaceSample sample({0, 0, 1}, {0, 0, -1});
    SampleShadeContext sc = sample.context();
    EXPECT_EQ(bump->EvalNormalPerturb(sc), Point3(0, 0, 0));
    EXPECT_EQ(bump->EvalColor(sc), AColor(0.5f, 0.5f, 1.0f, 1.0f));
    bump->DeleteThis();
}

// The clone must own a different map that still evaluates to the same offset.
TEST(NormalBump, CloneCopiesTheMap) {
    Bump b;
    b.map->SetColor({1.0f, 0.5f, 0.5f, 1.0f});
    DefaultRemapDir remap;
    auto* copy = static_cast<NormalBumpTexture*>(b.bump->Clone(remap));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetSubTexmap(0), nullptr);
    EXPECT_NE(copy->GetSubTexmap(0), b.map);
    SurfaceSample sample({0, 0, 1}, {0, 0, -1});
    SampleShadeContext sc = sample.context();
    EXPECT_EQ(copy->EvalNormalPerturb(sc), b.bump->EvalNormalPerturb(sc));
    copy->DeleteThis();
}

TEST(NormalBump, ImageFileIsReadAsDataNotColour) {
    shadetest::ScratchDir dir;
    // Bytes (255, 128, 128): +u, bar one step of 8-bit rounding.
    Image img(1, 1);
    // The linear value written here comes back as the 8-bit value 128. Read as data, 128 decodes
    // to 2 * 128/255 - 1, about 0.004, which is inside the 0.01 tolerance.
    img.set(0, 0, {1.0f, srgbToLinear(128 / 255.0f), srgbToLinear(128 / 255.0f), 1.0f});
    std::string error;
    ASSERT_TRUE(writeImage(dir.file("n.png"), img, error)) << error;
    const std::string file = dir.file("n.png");
    // Each byte of the path is widened to one wide character.
    NormalBumpTexture* bump = newNormalBumpTexture(std::wstring(file.begin(), file.end()).c_str());
    ASSERT_NE(bump, nullptr);
    // UV (0.5, 0.5) samples the single pixel at its centre.
    SurfaceSample sample({0, 0, 1}, {0, 0, -1}, {0.5f, 0.5f, 0});
    SampleShadeContext sc = sample.context();
    expectVector(bump->EvalNormalPerturb(sc), {1, 0, -1}, 0.01f, "+u normal");
    bump->DeleteThis();
}

}  // namespace
