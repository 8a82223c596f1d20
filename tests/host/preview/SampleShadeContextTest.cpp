/*
 * Tests SampleShadeContext's shading queries: reflection and refraction, back-face normal
 * flipping, stored sample state, background lookups and environment maps. shadetest::SurfaceSample
 * builds a context from an outward normal, a view direction and optional uvw and tangents.
 * ViewColorMap returns the context's view vector as its colour, which lets the environment tests
 * see exactly which direction the context hands to a map and how strength and rotation change it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BitmapTexture.h"
#include "ImageIO.h"
#include "SampleShadeContext.h"
#include "tests/host/ShadingSupport.h"

namespace {

using shadetest::SurfaceSample;

void expectVector(const Point3& got, const Point3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// At 0 degrees the ray points straight down -Z; at 45 degrees it is (0.707, 0, -0.707).
Point3 fromAngle(float degrees) {  // a view ray descending onto the XY plane
    const float r = degrees * 3.14159265f / 180.0f;
    return {std::sin(r), 0.0f, -std::cos(r)};
}

TEST(SampleShadeContext, ReflectMirrorsAboutTheCurrentNormal) {
    SurfaceSample sample({0, 0, 1}, fromAngle(45));
    SampleShadeContext sc = sample.context();
    // Mirroring (0.707, 0, -0.707) about +Z flips only the z component.
    expectVector(sc.ReflectVector(), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}, "flat");
    sc.SetNormal({1, 0, 0});  // a replaced normal is the one mirrored about
    // About +X only x flips, giving (-0.707, 0, -0.707).
    expectVector(sc.ReflectVector(), {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}, "replaced normal");
}

TEST(SampleShadeContext, RefractFollowsSnell) {
    // Into glass, the sine divides by the index: sin 45 / 1.5 = 0.471, with z = -sqrt(1 - 0.5 /
    // 2.25), about -0.882.
    const float sin20 = std::sin(20.0f * 3.14159265f / 180.0f);
    const struct {
        Point3 outward;  // the object's outward normal
        Point3 view;
        float ior;
        Point3 want;
        const char* what;
    } cases[] = {
        {{0, 0, 1},
         fromAngle(45),
         1.5f,
         {std::sqrt(0.5f) / 1.5f, 0, -std::sqrt(1 - 0.5f / 2.25f)},
         "into glass"},
        {{0, 0, 1}, fromAngle(45), 1.0f, fromAngle(45), "index 1: straight on"},
        {{0, 0, 1}, {0, 0, -1}, 1.5f, {0, 0, -1}, "normal incidence"},
        {{0, 0, -1},
         fromAngle(20),
         1.5f,
         {1.5f * sin20, 0, -std::sqrt(1 - 2.25f * sin20 * sin20)},
         "back face: out of glass"},
        {{0, 0, -1},
         fromAngle(45),
         1.5f,
         {std::sqrt(0.5f), 0, std::sqrt(0.5f)},
         "back face beyond the critical angle: total internal reflection"},
        {{0, 0, 1}, fromAngle(45), 0.0f, fromAngle(45), "index 0 passes straight"},
        {{0, 0, 1}, fromAngle(45), -2.0f, fromAngle(45), "negative index passes straight"},
    };
    // With outward normal -Z the descending ray meets a back face, so the ratio inverts: sin t =
    // 1.5 sin 20, about 0.513. At 45 degrees, 1.5 * 0.707 exceeds 1, so the ray reflects about the
    // flipped +Z normal to (0.707, 0, 0.707). An index of zero or below leaves the direction
    // unchanged.
    for (const auto& c : cases) {
        SurfaceSample sample(c.outward, c.view);
        SampleShadeContext sc = sample.context();
        const Point3 t = sc.RefractVector(c.ior);
        expectVector(t, c.want, c.what);
        // The result is unit length in every case.
        EXPECT_NEAR(Length(t), 1.0f, 1e-6f) << c.what;
    }
}

TEST(SampleShadeContext, BackFaceTurnsTheNormalToTheViewer) {
    SurfaceSample front({0, 0, 1}, {0, 0, -1});
    SampleShadeContext a = front.context();
    EXPECT_FALSE(a.backFace);
    EXPECT_EQ(a.Normal(), Point3(0, 0, 1));

    SurfaceSample back({0, 0, 1}, {0, 0, 1});
    SampleShadeContext b = back.context();
    EXPECT_TRUE(b.backFace);
    EXPECT_EQ(b.Normal(), Point3(0, 0, -1));
    // OrigNormal is flipped along with Normal.
    EXPECT_EQ(b.OrigNormal(), Point3(0, 0, -1));
}

TEST(SampleShadeContext, SampleState) {
    // The sample has uvw (0.25, 0.5, 0), dP/du (2, 0, 0) and dP/dv (0, 3, 0).
    SurfaceSample sample({0, 0, 1}, {0, 0, -1}, {0.25f, 0.5f, 0.0f}, {2, 0, 0}, {0, 3, 0});
    SampleShadeContext sc = sample.context();
    EXPECT_TRUE(sc.doMaps);
    EXPECT_TRUE(sc.shadow);
    EXPECT_EQ(sc.GetIOR(), 1.0f);
    sc.SetIOR(1.33f);
    EXPECT_EQ(sc.GetIOR(), 1.33f);
    sc.SetGBufferID(7);
    EXPECT_EQ(sc.out.gbufId, 7);
    // UVW and DPdUVW are queried on channel 1.
    EXPECT_EQ(sc.UVW(1), Point3(0.25f, 0.5f, 0.0f));
    Point3 dP[3];
    sc.DPdUVW(dP, 1);
    EXPECT_EQ(dP[0], Point3(2, 0, 0));
    EXPECT_EQ(dP[1], Point3(0, 3, 0));
    // No w derivative is given, so the third entry is zero.
    EXPECT_EQ(dP[2], Point3(0, 0, 0));
    EXPECT_EQ(sc.nLights(), 2);
    EXPECT_NE(sc.Light(0), nullptr);
    // Index 2 is past the scene's two lights, so the answer is null.
    EXPECT_EQ(sc.Light(2), nullptr);
    EXPECT_EQ(sc.V(), Point3(0, 0, -1));
    expectVector(sc.P(), {0, 0, 0}, "P");
}

TEST(SampleShadeContext, BackgroundIsTheScenesAtThePixel) {
    SampleScene scene(64, 32);
    SampleBackground bg;
    bg.kind = BackgroundKind::Checker;
    bg.checkerDark = {0, 0, 0};
    bg.checkerLight = {1, 1, 1};
    scene.setBackground(bg);
    SurfaceHit hit{1, {0, 0, 0}, {0, 0, 1}, {}, {1, 0, 0}, {0, 1, 0}};
    const Ray ray{{0, 0, 1}, {0, 0, -1}};
    // cell is the pixel width of one checker square. Pixel (0.5, 0.5) falls in a dark square, one
    // cell to the right is light, and one cell along the diagonal is dark again.
    const float cell = 64.0f / kBackgroundCheckerCells;
    const struct {
        float px, py;
        Color want;
    } cases[] = {{0.5f, 0.5f, {0, 0, 0}},
                 {cell + 0.5f, 0.5f, {1, 1, 1}},
                 {cell + 0.5f, cell + 0.5f, {0, 0, 0}}};
    for (const auto& c : cases) {
        SampleShadeContext sc(scene, ray, hit, c.px, c.py);
        // transp is seeded with 9s so the check sees it set to zero.
        Color col, transp{9, 9, 9};
        sc.GetBGColor(col, transp);
        EXPECT_EQ(col, c.want);
        // The colour matches the scene's background at the context's pixel, whatever the hit.
        EXPECT_EQ(col, scene.backgroundAt(c.px, c.py));
        EXPECT_EQ(transp, Color(0, 0, 0));
    }
}

// Answers the context's view direction as its colour.
class ViewColorMap : public Texmap {
public:
    void Update(TimeValue, Interval&) override {}
    void Reset() override {}
    Interval Validity(TimeValue) override { return FOREVER; }
    // The view vector becomes RGB, with alpha 1.
    AColor EvalColor(ShadeContext& sc) override {
        const Point3 v = sc.V();
        return {v.x, v.y, v.z, 1.0f};
    }
    Point3 EvalNormalPerturb(ShadeContext&) override { return {}; }
};

TEST(SampleShadeContext, EnvironmentLookups) {
    shadetest::ScratchDir dir;
    // Red follows the column and green the row, so the environment image differs with direction.
    Image img(4, 2);
    for (int x = 0; x < 4; ++x) {
        img.set(x, 0, {static_cast<float>(x), 0, 0, 1});
        img.set(x, 1, {static_cast<float>(x), 1, 0, 1});
    }
    std::string error;
    ASSERT_TRUE(writeImage(dir.file("env.exr"), img, error)) << error;
    BitmapTex* bitmap = NewDefaultBitmapTex();
    const std::string file = dir.file("env.exr");
    bitmap->SetMapName(std::wstring(file.begin(), file.end()).c_str());
    ViewColorMap* other = new ViewColorMap();

    SurfaceSample sample({0, 0, 1}, {0, 0, -1}, {0.9f, 0.9f, 0});
    SampleShadeContext sc = sample.context();
    for (const Point3& dir : {Point3(1, 0, 0), Point3(0, 1, 0.3f), Point3(-0.2f, -1, -0.5f)}) {
        // A bitmap is an environment whatever its own mapping.
        EXPECT_EQ(sc.EvalEnvironMap(bitmap, dir),
                  static_cast<BitmapTexture*>(bitmap)->EvalDirection(dir));
        // The map sees the lookup direction as the context's view vector.
        EXPECT_EQ(sc.EvalEnvironMap(other, dir), AColor(dir.x, dir.y, dir.z, 1));
    }
    // The context's own view direction is back in place after the lookup.
    EXPECT_EQ(sc.V(), Point3(0, 0, -1));  // restored after the other map's lookup
    // A null map yields transparent black.
    EXPECT_EQ(sc.EvalEnvironMap(nullptr, {1, 0, 0}), AColor(0, 0, 0, 0));
    // Both maps are released through DeleteThis.
    bitmap->DeleteThis();
    other->DeleteThis();
}

TEST(SampleShadeContext, EnvironmentStrengthAndRotationApplyToEveryMap) {
    ViewColorMap* map = new ViewColorMap();
    const struct {
        float strength, degrees;
        Point3 dir, seen;
    } cases[] = {
        {1.0f, 0.0f, {1, 0, 0}, {1, 0, 0}},
        {2.0f, 0.0f, {0, 0.5f, 0.25f}, {0, 1, 0.5f}},
        // Turning the environment by +90 degrees brings what lay at -Y to +X.
        {1.0f, 90.0f, {1, 0, 0}, {0, -1, 0}},
        {0.5f, -90.0f, {1, 0, 1}, {0, 0.5f, 0.5f}},
        {1.0f, 180.0f, {0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength << " x, " << c.degrees << " degrees");
        SurfaceSample sample({0, 0, 1}, {0, 0, -1});
        // The environment is set on the sample's scene before the context is made from it.
        sample.scene.setEnvironment({c.strength, c.degrees});
        SampleShadeContext sc = sample.context();
        // The colour scales by strength and the direction turns about Z. The z component never
        // changes: +90 sends +X to -Y, -90 at 0.5 sends (1, 0, 1) to (0, 0.5, 0.5), and 180
        // negates x and y.
        const AColor got = sc.EvalEnvironMap(map, c.dir);
        EXPECT_NEAR(got.r, c.seen.x, 1e-6f);
        EXPECT_NEAR(got.g, c.seen.y, 1e-6f);
        EXPECT_NEAR(got.b, c.seen.z, 1e-6f);
        EXPECT_EQ(got.a, 1.0f) << "alpha is not scaled";
    }
    map->DeleteThis();
}

}  // namespace
