// tavro-preview's sampling options: how many pixel samples, for how long, and whether the
// result is denoised.
#pragma once

#include <CLI/CLI.hpp>

#include "PreviewRenderer.h"

struct PreviewQuality {
    // Most samples (shade calls) per pixel.
    int samples = AdaptiveSettings{}.maxSamples;
    // Seconds after which no more samples are started; 0 for none.
    double timeLimit = 0.0;
    // Tile error at which a tile stops taking samples (AdaptiveSettings::errorThreshold).
    float noiseThreshold = AdaptiveSettings{}.errorThreshold;
    bool denoise = true;
};

// Longest --time-limit: a day.
constexpr double kMaxTimeLimitSeconds = 86400.0;
// Largest --noise-threshold: a relative error of 10 is noise far beyond any useful image.
constexpr float kMaxNoiseThreshold = 10.0f;

// Adds --spp, --time-limit, --noise-threshold and --no-denoise.
void addQualityOptions(CLI::App& app, PreviewQuality& quality);

// The renderer's options for `quality`: adaptive sampling up to its samples per pixel.
PreviewRenderOptions previewRenderOptions(const PreviewQuality& quality);
