/*
 * Registers the sampling options on the command line and turns the parsed values into renderer
 * options. addQualityOptions must run before parsing and previewRenderOptions after it.
 */
#include "PreviewQuality.h"

#include <algorithm>

void addQualityOptions(CLI::App& app, PreviewQuality& quality) {
    app.add_option("--spp", quality.samples,
                   "Most pixel samples (shade calls per pixel); clean pixels stop earlier")
        ->check(CLI::Range(1, kMaxPixelSamples))
        ->capture_default_str();
    app.add_option("--time-limit", quality.timeLimit,
                   "Seconds after which no more samples are taken (default: no limit)")
        ->check(CLI::Range(0.0, kMaxTimeLimitSeconds));
    app.add_option("--noise-threshold", quality.noiseThreshold,
                   "Noise at which a tile stops taking samples; 0 takes --spp everywhere")
        ->check(CLI::Range(0.0f, kMaxNoiseThreshold))
        ->capture_default_str();
    // With the {false} default, giving --no-denoise stores false in denoise, which otherwise keeps
    // its true initialiser.
    app.add_flag("--no-denoise{false}", quality.denoise,
                 "Show the mean of the samples without the denoiser");
}

PreviewRenderOptions previewRenderOptions(const PreviewQuality& quality) {
    PreviewRenderOptions options;
    options.sampling.maxSamples = quality.samples;
    // The first pass is capped at the maximum, so a small --spp never starts more samples than it
    // allows.
    options.sampling.firstSamples = std::min(options.sampling.firstSamples, quality.samples);
    options.timeLimit = quality.timeLimit;
    options.sampling.errorThreshold = quality.noiseThreshold;
    options.denoise = quality.denoise;
    return options;
}
