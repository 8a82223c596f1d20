#include "PixelJitter.h"

namespace {

// 1 / g and 1 / g^2 for the plastic number g (the real root of g^3 = g + 1), as 0.32 fixed
// point: integer steps wrap modulo 1 exactly, where a float sum would lose the low bits after a
// few thousand samples.
constexpr std::uint32_t kR2StepX = 3242174889u;  // 0.7548776662466927 * 2^32
constexpr std::uint32_t kR2StepY = 2447445413u;  // 0.5698402909980532 * 2^32
// The sequence starts at (0.5, 0.5), the pixel centre, as Roberts' does.
constexpr std::uint32_t kR2Start = 0x80000000u;
// 2^-32: a 0.32 fixed point value to float.
constexpr float kFixedToUnit = 1.0f / 4294967296.0f;
// Largest float below 1, so that rounding never yields 1.
constexpr float kBelowOne = 0x1.fffffep-1f;

// A 32-bit integer hash with good avalanche (C. Wellons' "lowbias32", 2020).
std::uint32_t hash32(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

float unit(std::uint32_t fixed) {
    const float f = static_cast<float>(fixed >> 8) * (kFixedToUnit * 256.0f);
    return f < kBelowOne ? f : kBelowOne;
}

}  // namespace

Point2 r2Point(std::uint32_t index) {
    return {unit(kR2Start + index * kR2StepX), unit(kR2Start + index * kR2StepY)};
}

Point2 pixelJitter(int x, int y, std::uint32_t index) {
    const std::uint32_t h =
        hash32(static_cast<std::uint32_t>(x) * 0x9e3779b9u ^ hash32(static_cast<std::uint32_t>(y)));
    const std::uint32_t shiftX = h;
    const std::uint32_t shiftY = hash32(h);
    return {unit(shiftX + kR2Start + index * kR2StepX), unit(shiftY + kR2Start + index * kR2StepY)};
}
