// Radiance RGBE images (.hdr): the "#?" header, the "-Y height +X width" layout (rows from
// the top, pixels left to right) and scanlines stored flat or as new-style run-length
// encoding. Old-style runs (1, 1, 1, count) and the other five layouts are not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageDecode.h"

// Whether `bytes` start as a Radiance file.
bool isHdr(std::span<const std::uint8_t> bytes);
// Decodes a Radiance file into linear RGB with alpha 1.
bool readHdr(const ImageInput& in, Image& image, std::string& error);
// Encodes red, green and blue of `image` (negative and NaN as 0) with run-length scanlines.
std::vector<std::uint8_t> encodeHdr(const Image& image);
