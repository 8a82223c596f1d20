/*
 * Shared helpers for the image readers. They build error messages tagged with the path and,
 * optionally, a byte offset. They run the size and fit checks before pixel storage is allocated,
 * and convert 8- and 16-bit samples to floats.
 */
#include "ImageDecode.h"

#include <array>

bool imageFail(std::string& error, const std::string& path, const std::string& what) {
    error = path + ": " + what;
    return false;
}

bool imageFailAt(std::string& error, const std::string& path, std::uint64_t offset,
                 const std::string& what) {
    return imageFail(error, path, "byte " + std::to_string(offset) + ": " + what);
}

namespace {

std::string declared(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

bool checkImageSize(std::int64_t w, std::int64_t h, const std::string& path, std::string& error) {
    if (w <= 0 || h <= 0) {
        return imageFail(error, path, "image has no pixels (declared " + declared(w, h) + ")");
    }
    // w * h is evaluated only once both sides are within kMaxImageSide, by short-circuit.
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
        return imageFail(error, path,
                         "image too large (declared " + declared(w, h) + ", at most " +
                             std::to_string(kMaxImageSide) + " per side and " +
                             std::to_string(kMaxImagePixels) + " pixels)");
    }
    return true;
}

bool checkImageFits(const ImageInput& in, std::uint64_t offset, std::uint64_t leastBytes,
                    std::int64_t w, std::int64_t h, const char* format, std::string& error) {
    // An offset at or past the end of the file leaves 0 bytes, so any non-zero requirement fails.
    const std::uint64_t remaining = offset < in.bytes.size() ? in.bytes.size() - offset : 0;
    if (leastBytes <= remaining) return true;
    return imageFailAt(error, in.path, offset,
                       std::string(format) + " image of " + declared(w, h) + " needs at least " +
                           std::to_string(leastBytes) + " bytes of pixel data, the file holds " +
                           std::to_string(remaining) + " more (truncated or damaged)");
}

float decode8(std::uint8_t v, bool srgb) {
    // The 256 sRGB-decoded values are computed once, on the first call, and looked up afterwards.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = srgbToLinear(static_cast<float>(i) / 255.0f);
        return t;
    }();
    return srgb ? table[v] : static_cast<float>(v) / 255.0f;
}

// 16-bit samples have no table and are converted on each call.
float decode16(std::uint16_t v, bool srgb) {
    const float f = static_cast<float>(v) / 65535.0f;
    return srgb ? srgbToLinear(f) : f;
}
