// The host's render loop for material previews: every pixel of a sample scene shaded by one
// material with adaptive, jittered pixel samples (AdaptiveSampler.h) on the host's preview
// threads (TileScheduler.h), then denoised (Denoiser.h). Used by tavro-preview and the editor.
#pragma once

#include <functional>

#include "AdaptiveSampler.h"
#include "Denoiser.h"
#include "Image.h"
#include "Mtl.h"
#include "SampleScene.h"

struct PreviewRenderOptions {
    // Worker threads; 0 takes the hardware's concurrency.
    int threads = 0;
    AdaptiveSettings sampling;
    // Seconds after which no more samples are started (the first samples of every pixel are
    // always taken); 0 for no limit.
    double timeLimit = 0.0;
    bool denoise = true;
    DenoiseSettings denoiser;
    // Called after each finished tile with the fraction of the most work the render may
    // still take and an estimate of the seconds left. Calls come from the worker threads, one
    // at a time.
    std::function<void(double fraction, double secondsLeft)> progress;
};

// What a render took.
struct PreviewRenderStats {
    double seconds = 0.0;
    double meanSamples = 0.0;
    int rounds = 0;
};

// The colour of pixel position (px, py) of `scene` with one shade call: the material's shade
// result where the camera ray meets the sample object, else the background. The same
// conditions as renderPreview hold.
Color shadePreviewPixel(Mtl& mtl, const SampleScene& scene, float px, float py);

// The image of the samples taken so far, denoised when asked; alpha is 1.
Image resolvePreview(const PixelSamples& samples, bool denoise, int threads,
                     const DenoiseSettings& denoiser = {});

// Renders `scene` with `mtl`: a pixel is the mean of its samples, each the material's shade
// result where the camera ray through a jittered point of the pixel meets the sample object,
// or the scene's background. The material must be updated for the render's time beforehand
// and not changed while this runs; its shade call is made from several threads at once.
Image renderPreview(Mtl& mtl, const SampleScene& scene, const PreviewRenderOptions& options = {},
                    PreviewRenderStats* stats = nullptr);
