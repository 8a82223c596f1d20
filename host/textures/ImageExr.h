// OpenEXR images through the OpenEXR library, from memory: single-part scanline and tiled
// files in every compression the library has, colour (R, G, B, A), grey (Y) and
// luminance-chroma. Before the library allocates, the header is read on its own and the
// data window, tile size and chunk count are checked against the caps and the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageDecode.h"

bool isExr(std::span<const std::uint8_t> bytes);
// Decodes at full float precision; missing colour channels read 0, a missing alpha 1.
bool readExr(const ImageInput& in, Image& image, std::string& error);

// OpenEXR bytes of `image`: float RGBA, ZIP compression. On failure returns false with the
// encoder's reason.
bool encodeExr(const Image& image, std::vector<std::uint8_t>& bytes, std::string& reason);
