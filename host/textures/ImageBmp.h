// Windows BMP images, uncompressed: 1-, 4- and 8-bit paletted, 16- and 32-bit with default
// or stated channel masks, and 24-bit; rows bottom-up or top-down. Run-length compressed
// and embedded JPEG/PNG variants are refused by name.
#pragma once

#include <cstdint>
#include <string>

#include "Image.h"
#include "ImageDecode.h"

bool isBmp(std::span<const std::uint8_t> bytes);
bool readBmp(const ImageInput& in, Image& image, std::string& error);
