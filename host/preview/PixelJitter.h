// Where in a pixel its samples fall: the R2 sequence (M. Roberts, "The Unreasonable
// Effectiveness of Quasirandom Sequences", 2018), the two-dimensional Kronecker sequence on the
// plastic number, whose first n points are well spread over the square for every n, shifted
// toroidally by a hash of the pixel (Cranley-Patterson rotation) so that neighbouring pixels do
// not repeat the same pattern. A pixel can thus take any number of samples, added a few at a
// time, and every prefix stays stratified.
#pragma once

#include <cstdint>

#include "Point2.h"

// Offset in [0, 1)^2 of sample `index` of pixel (x, y) from the pixel's corner.
Point2 pixelJitter(int x, int y, std::uint32_t index);

// The unshifted sequence: point `index` in [0, 1)^2.
Point2 r2Point(std::uint32_t index);
