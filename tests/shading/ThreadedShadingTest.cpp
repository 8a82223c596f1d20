/*
 * Checks that shading one material from several threads gives a finite colour for every sample,
 * and that the host's tile renderer draws a full, lit and opaque preview image. The first test
 * sets up the material and updates it once. It then starts four threads, each with its own light
 * and contexts, and counts finite results per thread. It reads the counts only after every thread
 * has joined. The second test builds its scene and render options and checks what `renderPreview`
 * returns and the progress it reports along the way.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PreviewRenderer.h"
#include "tests/shading/ShadingFixture.h"

using namespace shadingtest;

using ThreadedShading = ShadingTest;

// Several threads shade different samples of one material at once, as the host's renderer
// does: the only state they share is the material (read) and the seed counter.
TEST_F(ThreadedShading, ManyThreadsShadeOneMaterial) {
    // `makeReflective` blacks out the diffuse colour, and the next line replaces that with grey,
    // so both diffuse and reflection add to the result.
    makeReflective();
    set(mtl_diffuse_color, Color(0.3f, 0.3f, 0.3f));
    set(mtl_refl_gloss, 0.6f);
    set(mtl_reflect_anisotropy, 0.5f);
    set(mtl_reflect_brdf, 4);
    set(mtl_transparency_mult, 0.3f);
    set(mtl_transp_gloss, 0.7f);
    // The threads call `mtl->Shade` directly rather than the fixture's `shade`, which would call
    // `Update` again. Updating once here means no thread writes the material while others shade
    // it.
    update();

    constexpr int kThreads = 4;
    constexpr int kSamplesPerThread = 200;
    // Each thread increments only its own element, so the counts need no lock. The vector is sized
    // before any thread starts, so it never reallocates under them.
    std::vector<int> finite(kThreads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t] {
            // Each thread has its own light because `TestLight` appends to `seenNormals` on every
            // call, and sharing one would make threads write one vector at once.
            TestLight light(Color(1.0f, 1.0f, 1.0f), Normalize(Point3(1.0f, 1.0f, 1.0f)));
            for (int i = 0; i < kSamplesPerThread; ++i) {
                // Thread t takes the angles of samples t*200 to t*200+199, so the threads never
                // repeat a sample; for example, t = 1 and i = 0 give a = 2.0 rad.
                const float a = 0.01f * static_cast<float>(i + t * kSamplesPerThread);
                TestShadeContext sc;
                sc.lights = {&light};
                // Since cos²+sin² = 1, the vector before normalising has length √2, so every
                // normal has z = 1/√2 ≈ 0.707 and tilts 45° from the z axis.
                sc.normal = Normalize(Point3(std::cos(a), std::sin(a), 1.0f));
                // The red channel is 2.0 above the horizon and 0.2 below it, so directions on
                // either side of z = 0 give different results.
                sc.environment = [](const Point3& d) {
                    return AColor(d.z > 0.0f ? 2.0f : 0.2f, 0.5f, 0.5f);
                };
                mtl->Shade(sc);
                if (isFinite(sc.out.c)) ++finite[static_cast<std::size_t>(t)];
            }
        });
    }
    // Joining before reading `finite` ensures every count is final.
    for (std::thread& th : pool) th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(finite[static_cast<std::size_t>(t)], kSamplesPerThread);
}

// The host's tile renderer on the preview environment image, with every core.
TEST_F(ThreadedShading, TileRenderOfTheSampleSphere) {
    makeReflective();
    set(mtl_diffuse_color, Color(0.5f, 0.5f, 0.5f));
    set(mtl_refl_gloss, 0.7f);
    update();
    SampleScene scene(40, 32);
    PreviewRenderOptions options;
    // With 8-pixel tiles the 40×32 image splits into 5×4 tiles, so the four threads share the
    // work.
    options.threads = 4;
    options.sampling.tileSize = 8;
    double lastFraction = 0.0;
    // Every report must be a fraction within [0, 1] with a non-negative time left, and the last
    // one is kept for the check below.
    options.progress = [&](double fraction, double secondsLeft) {
        EXPECT_GE(fraction, 0.0);
        EXPECT_LE(fraction, 1.0);
        EXPECT_GE(secondsLeft, 0.0);
        lastFraction = fraction;
    };
    const Image image = renderPreview(*mtl, scene, options);
    EXPECT_EQ(lastFraction, 1.0);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 32);
    // Pixel (20, 16) is the middle of the 40×32 image.
    const AColor centre = image.at(20, 16);
    EXPECT_GT(centre.r, 0.05f) << "the sphere is lit";
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const AColor c = image.at(x, y);
            // `ASSERT` stops at the first non-finite pixel, so a broken render reports one
            // position rather than 1280.
            ASSERT_TRUE(isFinite(c.rgb())) << x << "," << y;
            EXPECT_EQ(c.a, 1.0f);
        }
    }
}
