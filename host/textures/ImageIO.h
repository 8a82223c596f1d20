// Image files. Reading takes PNG, JPEG, TGA, BMP, Radiance HDR and OpenEXR into linear float
// RGBA (8- and 16-bit formats are decoded from sRGB; alpha stays as stored), told apart by
// their content, not their name; PNM, PSD, GIF, PIC, TIFF and WebP are refused by name.
// Writing gives PNG (8-bit sRGB, for display), Radiance HDR and OpenEXR (both linear float),
// chosen by the file's extension. Files are untrusted: a declared size is checked against
// the caps of Image.h and against what the file's bytes can hold before any pixel storage
// is allocated, and a cut-short or damaged file is refused, never shown partly black.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Image.h"

// Largest file read into memory for decoding: more than any compressed image within the
// pixel cap needs, and within the int lengths the OpenEXR stream interface takes.
constexpr std::uintmax_t kMaxImageFileBytes = std::uintmax_t{1} << 30;

// What the stored values of 8- and 16-bit files mean.
enum class ImageValues {
    Color,  // sRGB-encoded colour, decoded to linear
    Data,   // plain numbers such as tangent-space normals, taken as stored (scaled to [0, 1])
};

// Reads `path` into `image`. On failure returns false, leaves `image` untouched and sets
// `error` to "<path>: <what was wrong>".
bool readImage(const std::string& path, Image& image, std::string& error,
               ImageValues values = ImageValues::Color);

// Decodes an image file already in memory, as readImage does once it has read the file;
// `path` only names it in messages.
bool readImageBytes(const std::string& path, std::span<const std::uint8_t> bytes, Image& image,
                    std::string& error, ImageValues values = ImageValues::Color);

// The extensions writeImage writes, as messages list them.
constexpr const char* kWritableImageExtensions = ".png, .hdr or .exr";

// Whether writeImage writes a file named `path`: its extension is one of
// kWritableImageExtensions, in any case.
bool isWritableImageName(const std::string& path);

// Writes `image` to `path` (.png, .hdr or .exr, any case) through writeFileReplacing
// (AtomicFile.h), so a failure never leaves a partial file. On failure returns false and sets
// `error` as readImage does.
bool writeImage(const std::string& path, const Image& image, std::string& error);
