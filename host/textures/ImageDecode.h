// What the per-format image readers share: the input they decode, the error messages they
// give, the checks a declared size passes before any pixel storage is allocated, and the
// conversion of stored samples to linear float.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Image.h"
#include "ImageIO.h"

// One image file held in memory, named for messages.
struct ImageInput {
    const std::string& path;
    std::span<const std::uint8_t> bytes;
    ImageValues values;
};

// Sets `error` to "<path>: <what>" and returns false.
bool imageFail(std::string& error, const std::string& path, const std::string& what);
// Sets `error` to "<path>: byte <offset>: <what>" and returns false.
bool imageFailAt(std::string& error, const std::string& path, std::uint64_t offset,
                 const std::string& what);

// Refuses a declared size without pixels or beyond the caps of Image.h.
bool checkImageSize(std::int64_t width, std::int64_t height, const std::string& path,
                    std::string& error);

// Refuses a declared size that the file cannot hold: `leastBytes` is the smallest number of
// bytes from `offset` on that could encode the pixels, and the file must hold them before
// storage for the pixels is allocated.
bool checkImageFits(const ImageInput& in, std::uint64_t offset, std::uint64_t leastBytes,
                    std::int64_t width, std::int64_t height, const char* format,
                    std::string& error);

// Stored 8- and 16-bit samples as floats in [0, 1]: colour channels decoded from sRGB when
// the input holds colour, alpha and data channels scaled only.
float decode8(std::uint8_t v, bool srgb);
float decode16(std::uint16_t v, bool srgb);

// Little- and big-endian unsigned integers at `p` (the caller has checked the bytes exist).
inline std::uint32_t le16(const std::uint8_t* p) {
    return p[0] | std::uint32_t{p[1]} << 8;
}
inline std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}
inline std::uint32_t be16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 8 | p[1];
}
inline std::uint32_t be32(const std::uint8_t* p) {
    return be16(p) << 16 | be16(p + 2);
}
