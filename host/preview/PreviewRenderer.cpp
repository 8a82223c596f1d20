/*
 * Drives an AdaptiveSampler in rounds until it is done or the deadline passes, reporting progress
 * after each tile under a mutex. It then resolves the accumulated PixelSamples into an image,
 * through the denoiser when asked.
 */
#include "PreviewRenderer.h"

#include <algorithm>
#include <mutex>

Color shadePreviewPixel(Mtl& mtl, const SampleScene& scene, float px, float py) {
    return shadePreviewSample(mtl, scene, px, py).color;
}

Image resolvePreview(const PixelSamples& samples, bool denoise, int threads,
                     const DenoiseSettings& denoiser) {
    const PixelMeans means = samples.means();
    const std::vector<Color> colors =
        denoise ? denoisePreview(means, threads, denoiser) : means.color;
    // The colour vector is row-major, width x height, the same layout means() produces, so the
    // index y * width + x finds pixel (x, y).
    Image image(samples.width(), samples.height());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            image.set(x, y, AColor(colors[static_cast<std::size_t>(y) * image.width + x], 1.0f));
    }
    return image;
}

Image renderPreview(Mtl& mtl, const SampleScene& scene, const PreviewRenderOptions& options,
                    PreviewRenderStats* stats) {
    using Clock = AdaptiveSampler::Clock;
    const Clock::time_point start = Clock::now();
    // Without a time limit the deadline is the clock's maximum, so only sampler.done() ends the
    // loop.
    const Clock::time_point deadline =
        options.timeLimit > 0.0 ? start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(options.timeLimit))
                                : Clock::time_point::max();
    AdaptiveSampler sampler(scene, options.sampling);

    std::mutex progressMutex;
    auto onTile = [&] {
        if (!options.progress) return;
        const std::lock_guard<std::mutex> lock(progressMutex);
        const double fraction = sampler.progress();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The time left is extrapolated linearly from the elapsed time: at fraction 0.25 after 2 s
        // it gives 6 s. Under a time limit it is capped by the seconds the limit still allows.
        double left = fraction > 0.0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
        if (options.timeLimit > 0.0)
            left = std::min(left, std::max(options.timeLimit - elapsed, 0.0));
        options.progress(fraction, left);
    };
    // The first round always runs, even past the deadline, so every pixel gets its first samples;
    // the deadline is also handed to round itself.
    while (!sampler.done() && (sampler.rounds() == 0 || Clock::now() < deadline))
        sampler.round(mtl, options.threads, nullptr, deadline, onTile);
    // A final call reports completion even when the loop stopped at the deadline with the fraction
    // below 1.
    if (options.progress) options.progress(1.0, 0.0);

    Image image =
        resolvePreview(sampler.samples(), options.denoise, options.threads, options.denoiser);
    if (stats) {
        stats->seconds = std::chrono::duration<double>(Clock::now() - start).count();
        stats->meanSamples = sampler.samples().meanSamples();
        stats->rounds = sampler.rounds();
    }
    return image;
}
