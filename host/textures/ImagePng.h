// PNG images through libpng: every colour type and bit depth, palettes, transparency chunks
// and Adam7 interlacing. Chunk checksums are checked, so a damaged file is refused rather
// than shown wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageDecode.h"

bool isPng(std::span<const std::uint8_t> bytes);
bool readPng(const ImageInput& in, Image& image, std::string& error);
// Encodes `image` as 8-bit sRGB, RGB when every alpha is 1 and RGBA otherwise. On failure
// returns false with libpng's reason.
bool encodePng(const Image& image, std::vector<std::uint8_t>& bytes, std::string& reason);
