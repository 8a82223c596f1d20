// Bakes a latitude-longitude environment image down to the size the material previews use:
//
//     tavro-envbake <input image> <output.hdr|.exr|.png> [width height]
//
// Each output pixel is the area-weighted average of the input pixels it covers, so
// highlights keep their energy. Made the shipped resources/env/EnvMatEdit.hdr from
// ../shared/hdri/studio.exr at 1024 x 512.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Image.h"
#include "ImageIO.h"

namespace {

// The default bake size is a 2:1 latitude-longitude image.
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 512;

// Weight of source cell [i, i + 1) inside the span [lo, hi).
float overlap(int i, float lo, float hi) {
    // Returns the length of the intersection of [i, i + 1) and [lo, hi), or zero when they do not
    // meet. For example, i 3 with span [2.5, 3.25) gives 3.25 - 3 = 0.25.
    return std::max(0.0f,
                    std::min(hi, static_cast<float>(i + 1)) - std::max(lo, static_cast<float>(i)));
}

void printUsage(std::FILE* to, const char* program) {
    std::fprintf(to, "usage: %s <input image> <output .hdr|.exr|.png> [width height]\n", program);
}

// Box-filters src down to width x height. Each destination pixel covers a span of sx by sy source
// pixels, and every source cell it touches contributes in proportion to the area of their overlap.
Image downsample(const Image& src, int width, int height) {
    Image dst(width, height);
    // main refuses sizes larger than the source, so both factors are at least 1. For example, 4096
    // wide baked to 1024 gives sx 4.
    const float sx = static_cast<float>(src.width) / static_cast<float>(width);
    const float sy = static_cast<float>(src.height) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float y0 = static_cast<float>(y) * sy, y1 = y0 + sy;
        for (int x = 0; x < width; ++x) {
            const float x0 = static_cast<float>(x) * sx, x1 = x0 + sx;
            double sum[4] = {0, 0, 0, 0};
            double weight = 0.0;
            // Visits the rows from the one holding y0 to the one holding y1, capped at the source
            // edge. For example, y0 1.5 and y1 3.0 visit rows 1 and 2 with weights 0.5 and 1.
            for (int j = static_cast<int>(y0);
                 j < std::min(src.height, static_cast<int>(std::ceil(y1))); ++j) {
                const float wy = overlap(j, y0, y1);
                for (int i = static_cast<int>(x0);
                     i < std::min(src.width, static_cast<int>(std::ceil(x1))); ++i) {
                    const double w = static_cast<double>(wy * overlap(i, x0, x1));
                    const AColor c = src.at(i, j);
                    sum[0] += w * static_cast<double>(c.r);
                    sum[1] += w * static_cast<double>(c.g);
                    sum[2] += w * static_cast<double>(c.b);
                    sum[3] += w * static_cast<double>(c.a);
                    weight += w;
                }
            }
            // Dividing by the summed weight rather than by sx * sy keeps the result an average
            // even when the cap at the source edge cuts off part of the span.
            dst.set(
                x, y,
                AColor(static_cast<float>(sum[0] / weight), static_cast<float>(sum[1] / weight),
                       static_cast<float>(sum[2] / weight), static_cast<float>(sum[3] / weight)));
        }
    }
    return dst;
}

bool parseSize(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Rejects empty text, trailing characters and values outside 1..kMaxImageSide. For example,
    // "512px" stops at 'p', so it fails.
    if (end == text || *end != '\0' || v < 1 || v > kMaxImageSide) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is recognised only when it is the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout, argv[0]);
        std::printf(
            "Bakes a latitude-longitude environment image down to width x height "
            "(default %d x %d),\nkeeping the energy of its highlights.\n",
            kDefaultWidth, kDefaultHeight);
        return 0;
    }
    // Two arguments use the default size and four give both width and height. Any other count
    // prints the usage and fails.
    if (argc != 3 && argc != 5) {
        printUsage(stderr, argv[0]);
        return 1;
    }
    int width = kDefaultWidth, height = kDefaultHeight;
    if (argc == 5 && (!parseSize(argv[3], width) || !parseSize(argv[4], height))) {
        std::fprintf(stderr, "%s: width and height must be whole numbers from 1 to %d\n", argv[0],
                     kMaxImageSide);
        return 1;
    }
    Image src;
    std::string error;
    if (!readImage(argv[1], src, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    // The tool only shrinks images: a larger size would make the scale factors fall below 1.
    if (width > src.width || height > src.height) {
        std::fprintf(stderr, "%s: %s is %d x %d, smaller than the %d x %d asked for\n", argv[0],
                     argv[1], src.width, src.height, width, height);
        return 1;
    }
    if (!writeImage(argv[2], downsample(src, width, height), error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
