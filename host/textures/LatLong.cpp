#include "LatLong.h"

#include <cmath>
#include <numbers>

namespace {

// atan(x) for |x| <= 1 as an odd polynomial: Abramowitz and Stegun 4.4.49, absolute error
// below 2e-8 rad (float rounding then dominates: about 1e-7 rad, a thousandth of a pixel of an
// 8192-wide environment). It costs a fraction of the libm call, which every environment
// sample of a glossy shade call made twice.
constexpr float kAtanA2 = -0.3333314528f;
constexpr float kAtanA4 = 0.1999355085f;
constexpr float kAtanA6 = -0.1420889944f;
constexpr float kAtanA8 = 0.1065626393f;
constexpr float kAtanA10 = -0.0752896400f;
constexpr float kAtanA12 = 0.0429096138f;
constexpr float kAtanA14 = -0.0161657367f;
constexpr float kAtanA16 = 0.0028662257f;

float atanUnit(float x) {
    const float x2 = x * x;
    float p = kAtanA16;
    p = p * x2 + kAtanA14;
    p = p * x2 + kAtanA12;
    p = p * x2 + kAtanA10;
    p = p * x2 + kAtanA8;
    p = p * x2 + kAtanA6;
    p = p * x2 + kAtanA4;
    p = p * x2 + kAtanA2;
    return x + x * x2 * p;
}

// atan2(y, x) in [-pi, pi] by octant reduction to atanUnit; atan2(0, 0) is 0 and the signs
// of zero follow std::atan2 (so -X lies on the seam at +pi or -pi alike).
float polyAtan2(float y, float x) {
    constexpr float kPi = std::numbers::pi_v<float>;
    constexpr float kHalfPi = 0.5f * kPi;
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    if (ax == 0.0f && ay == 0.0f) return std::signbit(x) ? std::copysign(kPi, y) : y;
    float a = ay <= ax ? atanUnit(ay / ax) : kHalfPi - atanUnit(ax / ay);
    if (std::signbit(x)) a = kPi - a;
    return std::copysign(a, y);
}

}  // namespace

Point2 latLongFromDirection(const Point3& dir) {
    constexpr float kInvPi = std::numbers::inv_pi_v<float>;
    const float azimuth = polyAtan2(dir.y, dir.x);
    // atan2 of the horizontal length keeps the polar angle exact near the poles, where acos
    // of z loses precision, and needs no normalisation.
    const float polar = polyAtan2(std::sqrt(dir.x * dir.x + dir.y * dir.y), dir.z);
    return {0.5f - 0.5f * kInvPi * azimuth, polar * kInvPi};
}

AColor lookupLatLong(const Image& image, const Point3& dir) {
    const Point2 st = latLongFromDirection(dir);
    return sampleBilinear(image, st.x, st.y, Wrap::Repeat, Wrap::Clamp);
}
