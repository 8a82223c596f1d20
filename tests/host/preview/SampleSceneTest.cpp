/*
 * Tests SampleScene's camera, its ray intersection for the sphere, cube and plane objects, and its
 * lights. Camera tests trace cameraRay at known pixels. Intersection tests fire rays with known
 * answers and check the SurfaceHit point, normal, uv, distance and tangents. A SampleShadeContext
 * built from the scene, ray and hit is used to check back-face flipping and to evaluate lights
 * through Illuminate, whose returned direction, cosine, diffuse term and lit flag are compared
 * case by case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SampleLights.h"
#include "SampleScene.h"
#include "SampleShadeContext.h"

namespace {

// Compares each component within 1e-5 and names the case on failure.
void expectVector(const Point3& got, const Point3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

constexpr float kPi = 3.14159265f;

TEST(SampleScene, CameraLooksAlongPlusYThroughTheImageCentre) {
    SampleScene scene(200, 100);
    // A 200 x 100 image has its centre at pixel (100, 50), and the ray there runs straight along
    // +Y.
    expectVector(scene.cameraRay(100, 50).dir, {0, 1, 0}, "centre");
    const Ray topLeft = scene.cameraRay(0, 0);
    EXPECT_LT(topLeft.dir.x, 0.0f);
    EXPECT_GT(topLeft.dir.z, 0.0f);
    // Vertical field of view of 40 degrees.
    const Ray top = scene.cameraRay(100, 0);
    // Pixel (100, 0) sits at the middle of the top edge, so its angle above +Y is half the
    // 40-degree field, 20 degrees.
    EXPECT_NEAR(std::atan2(top.dir.z, top.dir.y), 20.0f * kPi / 180.0f, 1e-5f);
}

TEST(SampleScene, SphereHitsNormalsAndUVs) {
    SampleScene scene(8, 8);
    // Each case gives a ray origin and direction, the expected hit point, and the expected u and
    // v.
    const struct {
        Point3 origin, dir;
        Point3 p;
        float u, v;
        const char* what;
    } cases[] = {
        {{0, -5, 0}, {0, 1, 0}, {0, -1, 0}, 0.75f, 0.5f, "front (-Y)"},
        {{5, 0, 0}, {-1, 0, 0}, {1, 0, 0}, 0.0f, 0.5f, "+X: u starts"},
        {{0, 5, 0}, {0, -1, 0}, {0, 1, 0}, 0.25f, 0.5f, "+Y: a quarter round"},
        {{0, 0, 5}, {0, 0, -1}, {0, 0, 1}, 0.0f, 1.0f, "top pole"},
        {{0, 0, -5}, {0, 0, 1}, {0, 0, -1}, 0.0f, 0.0f, "bottom pole"},
    };
    // Every origin lies 5 units out on an axis and the expected points lie 1 from the centre, so t
    // is 4 in each case; u runs 0 at +X, 0.25 at +Y and 0.75 at -Y, and v runs 0 at the bottom
    // pole to 1 at the top.
    for (const auto& c : cases) {
        SurfaceHit hit;
        ASSERT_TRUE(scene.intersect({c.origin, c.dir}, hit)) << c.what;
        expectVector(hit.p, c.p, c.what);
        // The expected normal is the hit point itself, as for a unit sphere at the origin.
        expectVector(hit.normal, c.p, c.what);
        EXPECT_NEAR(hit.uvw.x, c.u, 1e-6f) << c.what;
        EXPECT_NEAR(hit.uvw.y, c.v, 1e-6f) << c.what;
        EXPECT_NEAR(hit.t, 4.0f, 1e-5f) << c.what;
    }
}

TEST(SampleScene, SphereTangentsAreTheUvDerivatives) {
    SampleScene scene(8, 8);
    // A slanted direction through the origin keeps the hit off every axis and pole.
    const Point3 dir = Normalize({0.3f, 1.0f, 0.4f});
    SurfaceHit hit;
    ASSERT_TRUE(scene.intersect({Point3(0, 0, 0) - dir * 5.0f, dir}, hit));
    // Finite differences of the surface point over u and v.
    const auto pointAt = [](float u, float v) {
        // phi spans the full turn over u and theta runs from -pi/2 to pi/2 over v, matching the
        // cases above (u = 0.25 gives +Y, v = 1 gives the top pole).
        const float phi = 2 * kPi * u, theta = kPi * (v - 0.5f);
        return Point3(std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi),
                      std::sin(theta));
    };
    // Central differences with step 1e-3 err on the order of the step squared, well inside the
    // 2e-3 tolerance.
    const float h = 1e-3f;
    const Point3 du =
        (pointAt(hit.uvw.x + h, hit.uvw.y) - pointAt(hit.uvw.x - h, hit.uvw.y)) / (2 * h);
    const Point3 dv =
        (pointAt(hit.uvw.x, hit.uvw.y + h) - pointAt(hit.uvw.x, hit.uvw.y - h)) / (2 * h);
    EXPECT_NEAR(Length(hit.dpdu - du), 0.0f, 2e-3f);
    EXPECT_NEAR(Length(hit.dpdv - dv), 0.0f, 2e-3f);
    // ^ gives a vector and % a scalar here (cross and dot), so a positive result means dpdu, dpdv
    // and the normal form a right-handed frame.
    EXPECT_GT((hit.dpdu ^ hit.dpdv) % hit.normal, 0.0f);  // right-handed about the normal
}

TEST(SampleScene, RayFromInsideSeesABackFace) {
    SampleScene scene(8, 8);
    const Ray ray{{0, 0, 0}, {0, 1, 0}};
    SurfaceHit hit;
    ASSERT_TRUE(scene.intersect(ray, hit));
    // Starting at the centre, the ray meets the sphere from inside at distance 1.
    EXPECT_NEAR(hit.t, 1.0f, 1e-6f);
    SampleShadeContext sc(scene, ray, hit, 4, 4);
    EXPECT_TRUE(sc.backFace);
    // The outward normal at (0, 1, 0) is +Y; the context flips it back toward the ray's origin.
    expectVector(sc.Normal(), {0, -1, 0}, "toward the viewer");
}

TEST(SampleScene, MissesLeaveTheBackground) {
    SampleScene scene(8, 8);
    SurfaceHit hit;
    EXPECT_FALSE(scene.intersect({{0, -5, 0}, {0, -1, 0}}, hit));
    // A ray offset by 2 in z passes beside the sphere.
    EXPECT_FALSE(scene.intersect({{0, -5, 2}, {0, 1, 0}}, hit));
    // (0.5, 0.5) is at the corner of the 8 x 8 image, so its ray misses the sphere.
    EXPECT_FALSE(scene.intersect(scene.cameraRay(0.5f, 0.5f), hit));  // a corner
}

TEST(SampleScene, EveryObjectGivesConsistentHitsAcrossTheImage) {
    for (const SampleObject object :
         {SampleObject::Sphere, SampleObject::Cube, SampleObject::Plane}) {
        SampleScene scene(32, 32, object);
        int hits = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Rays go through pixel centres, half a pixel in from each corner.
                const Ray ray = scene.cameraRay(x + 0.5f, y + 0.5f);
                SurfaceHit hit;
                if (!scene.intersect(ray, hit)) continue;
                ++hits;
                EXPECT_NEAR(Length(hit.normal), 1.0f, 1e-5f);
                // A negative dot with the ray direction means the normal faces the camera.
                EXPECT_LT(hit.normal % ray.dir, 0.0f);  // all seen from outside
                EXPECT_GE(hit.uvw.x, -1e-5f);
                EXPECT_LE(hit.uvw.x, 1.0f + 1e-5f);
                EXPECT_GE(hit.uvw.y, -1e-5f);
                EXPECT_LE(hit.uvw.y, 1.0f + 1e-5f);
                expectVector(hit.p, ray.origin + ray.dir * hit.t, "point on the ray");
                // Tangent handedness is checked only where dpdu is nonzero.
                if (LengthSquared(hit.dpdu) > 0.0f) {
                    EXPECT_GT((hit.dpdu ^ hit.dpdv) % hit.normal, 0.0f);
                }
            }
        }
        // Each object must cover more than a quarter of the 1024 pixels and still leave some
        // background.
        EXPECT_GT(hits, 32 * 32 / 4) << static_cast<int>(object);
        EXPECT_LT(hits, 32 * 32) << static_cast<int>(object);
    }
}

TEST(SampleScene, PlaneFromBehindIsABackFace) {
    SampleScene scene(8, 8, SampleObject::Plane);
    // The ray falls along -Y from y = 5, and the test expects a back face, so the plane's outward
    // side faces -Y.
    const Ray ray{{0.2f, 5, 0.1f}, {0, -1, 0}};
    SurfaceHit hit;
    ASSERT_TRUE(scene.intersect(ray, hit));
    EXPECT_NEAR(hit.uvw.x, 0.6f, 1e-6f);
    EXPECT_NEAR(hit.uvw.y, 0.55f, 1e-6f);
    SampleShadeContext sc(scene, ray, hit, 4, 4);
    EXPECT_TRUE(sc.backFace);
    // The flipped normal points up toward the ray's origin.
    expectVector(sc.Normal(), {0, 1, 0}, "toward the viewer");
}

TEST(SampleLights, CosinesAndDirections) {
    SampleScene scene(8, 8);
    const Ray ray{{0, 0, 5}, {0, 0, -1}};
    // A hit at the origin with normal +Z, five units along the ray from (0, 0, 5).
    const SurfaceHit hit{5, {0, 0, 0}, {0, 0, 1}, {}, {1, 0, 0}, {0, 1, 0}};
    SampleShadeContext sc(scene, ray, hit, 4, 4);
    OmniLight above({0, 0, 10}, {1, 0.5f, 0.25f});
    // The light's vector (1, 0, 1) shows up as the unit direction (0.707, 0, 0.707) in the cases
    // below.
    DirectionalLight slanted({1, 0, 1}, {2, 2, 2});
    // A light placed exactly at the sample has no direction of its own; the case expects the
    // normal to be used.
    OmniLight atSample({0, 0, 0}, {1, 1, 1});
    const struct {
        LightDesc* light;
        Point3 normal;
        Point3 dir;
        float cosine;
        BOOL lit;
        const char* what;
    } cases[] = {
        {&above, {0, 0, 1}, {0, 0, 1}, 1.0f, TRUE, "facing"},
        {&above, {0, 0, -1}, {0, 0, 1}, -1.0f, FALSE, "behind"},
        {&above, {1, 0, 0}, {0, 0, 1}, 0.0f, FALSE, "grazing"},
        {&slanted,
         {0, 0, 1},
         {std::sqrt(0.5f), 0, std::sqrt(0.5f)},
         std::sqrt(0.5f),
         TRUE,
         "45 degrees"},
        {&slanted,
         {-1, 0, 0},
         {std::sqrt(0.5f), 0, std::sqrt(0.5f)},
         -std::sqrt(0.5f),
         FALSE,
         "slanted behind"},
        {&atSample, {0, 1, 0}, {0, 1, 0}, 1.0f, TRUE, "light at the sample: along the normal"},
    };
    for (const auto& c : cases) {
        // The normal is passed in per case. The cosine is its dot with the light direction and
        // diffuse is that cosine clamped at zero; a case counts as lit only when the cosine is
        // positive, so grazing (cosine 0) is unlit.
        Point3 normal = c.normal, dir;
        Color color;
        // Seeding with 9 makes any output left unwritten fail the check.
        float cosine = 9, diffuse = 9;
        EXPECT_EQ(c.light->Illuminate(sc, normal, color, dir, cosine, diffuse), c.lit) << c.what;
        expectVector(dir, c.dir, c.what);
        EXPECT_NEAR(cosine, c.cosine, 1e-6f) << c.what;
        EXPECT_NEAR(diffuse, std::max(c.cosine, 0.0f), 1e-6f) << c.what;
    }
    Point3 n{0, 0, 1}, dir;
    Color color;
    float cosine, diffuse;
    above.Illuminate(sc, n, color, dir, cosine, diffuse);
    // At distance 10 the returned colour equals the light's colour, unscaled.
    EXPECT_EQ(color, Color(1, 0.5f, 0.25f));
}

TEST(SampleLights, DefaultLightingReachesTheFrontOfTheSphere) {
    SampleScene scene(64, 64);
    // The default scene has two lights: index 0 is the key and index 1 the fill.
    ASSERT_EQ(scene.nLights(), 2);
    const Ray ray = scene.cameraRay(32, 32);
    SurfaceHit hit;
    ASSERT_TRUE(scene.intersect(ray, hit));
    SampleShadeContext sc(scene, ray, hit, 32, 32);
    Point3 n = sc.Normal(), dir;
    Color key, fill;
    float keyCos, fillCos, diffuse;
    EXPECT_TRUE(sc.Light(0)->Illuminate(sc, n, key, dir, keyCos, diffuse));
    sc.Light(1)->Illuminate(sc, n, fill, dir, fillCos, diffuse);
    EXPECT_GT(keyCos, 0.5f);
    // Only the red channels are compared.
    EXPECT_GT(key.r, fill.r);  // the key outshines the fill
}

}  // namespace
