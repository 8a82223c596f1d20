// What the samples of a preview render have gathered per pixel: their colours in two
// half-buffers (even-numbered samples in one, odd in the other) and the sample object's
// features (normal, depth, coverage) the denoiser is guided by. The two halves are
// independent estimates of the same pixel, so their difference measures the pixel's error
// without a second render (the dual-buffer estimate of Dammertz et al. 2010 and Rousselle et
// al. 2012).
#pragma once

#include <cstdint>
#include <vector>

#include "Color.h"
#include "Point3.h"
#include "TileScheduler.h"

struct PixelSums {
    float half[2][3] = {};    // colour sums of the even and the odd samples
    float normal[3] = {};     // sum of the object's normals at the samples that hit it
    float depth = 0.0f;       // sum of the hit distances along the camera ray
    std::uint32_t hits = 0;   // samples that met the object
    std::uint32_t count = 0;  // all samples
};

// One sample as the render loop hands it over.
struct PixelSample {
    Color color;
    bool hit = false;
    Point3 normal;
    float depth = 0.0f;
};

// Per-pixel means the denoiser reads, all width x height, row by row from the top.
struct PixelMeans {
    int width = 0;
    int height = 0;
    std::vector<Color> color;     // mean of all samples
    std::vector<Color> halfDiff;  // mean of the even samples minus mean of the odd ones
    std::vector<Point3> normal;   // mean object normal (zero where nothing hit)
    std::vector<float> depth;     // mean hit distance (0 where nothing hit)
    std::vector<float> coverage;  // fraction of samples that hit the object
};

class PixelSamples {
public:
    PixelSamples(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const PixelSums& at(int x, int y) const { return sums_[index(x, y)]; }
    // Adds the next sample of pixel (x, y) to the half its number belongs to. Pixels are
    // written by one thread at a time (each tile belongs to one thread).
    void add(int x, int y, const PixelSample& s);

    // The relative error of the pixels in `tile` (Dammertz et al. 2010, eq. 2): the mean over
    // the pixels of |I - A| / sqrt(I), I the mean of all samples and A the mean of one half,
    // summed over the channels. 0 when a pixel lacks a sample in either half.
    float tileError(const TileRect& tile) const;

    // Mean samples per pixel.
    double meanSamples() const;
    PixelMeans means() const;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<PixelSums> sums_;
};
