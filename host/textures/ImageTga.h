// Truevision TGA images: colour-mapped (8-bit indices into 15/16/24/32-bit entries),
// true-colour (15/16/24/32-bit) and grey (8-bit, or 16-bit grey with alpha), each stored
// raw or run-length encoded, in any of the four orientations. TGA has no signature: a
// header whose fields are all valid is taken as one.
#pragma once

#include <cstdint>
#include <string>

#include "Image.h"
#include "ImageDecode.h"

bool isTga(std::span<const std::uint8_t> bytes);
bool readTga(const ImageInput& in, Image& image, std::string& error);
