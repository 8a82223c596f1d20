// The preview's denoiser: a cross-bilateral filter over the sample object's pixels whose
// weights follow the feature-and-colour scheme of Rousselle, Manzi and Zwicker 2013 ("Robust
// denoising using feature and color information", Computer Graphics Forum 32(7)): a
// neighbour's weight is the smaller of a colour weight (the colour distance normalised by the
// pixels' variances, estimated from the two half-buffers) and a feature weight (normal, depth
// and coverage of the sample object, which the host knows without noise).
//
// The colour weight is computed on a guide, a 3x3 median of the noisy image, while the
// filter averages the noisy colours themselves: the weights then do not depend on a pixel's
// own outlier, so a firefly is spread over its neighbourhood rather than kept or clipped, and
// the filter stays a weighted mean of the samples (medians or clamps of the output would move
// the mean).
#pragma once

#include <vector>

#include "Color.h"
#include "PixelSamples.h"

struct DenoiseSettings {
    // Half-width of the search window in pixels.
    int radius = 6;
    // Scale of the colour distance against the noise (k of Rousselle et al.): larger blurs more.
    float colorTolerance = 2.0f;
    // Normal difference (unit vectors) at which the feature weight falls to 1/e.
    float normalTolerance = 0.12f;
    // Relative depth difference at which the feature weight falls to 1/e.
    float depthTolerance = 0.05f;
    // Coverage difference at which the feature weight falls to 1/e.
    float coverageTolerance = 0.15f;
};

// The denoised colours of `means`, width x height: pixels the object covers are filtered
// among themselves, background pixels are returned as they are.
std::vector<Color> denoisePreview(const PixelMeans& means, int threads,
                                  const DenoiseSettings& settings = {});
