// JPEG images through libjpeg-turbo: baseline and progressive, grey and YCbCr/RGB colour.
// CMYK files are refused. Every warning about damaged data (a cut-short file, a bad Huffman
// code, a broken progression) refuses the image instead of showing it partly grey.
#pragma once

#include <cstdint>
#include <string>

#include "Image.h"
#include "ImageDecode.h"

bool isJpeg(std::span<const std::uint8_t> bytes);
bool readJpeg(const ImageInput& in, Image& image, std::string& error);
