/*
 * Keeps one roughness table per reflection model, sampled at glossiness k/64. A glossiness becomes
 * a glTF roughness by picking the model's table and interpolating linearly between the two
 * neighbouring entries. tabulatedRoughness reads one entry directly with the step clamped.
 * gltfRoughness first settles NaN, negative and mirror glossiness, then interpolates.
 */
#include "GlossRoughness.h"

#include <algorithm>
#include <cmath>

namespace {

using Table = float[kRoughnessTableSteps + 1];

// Half-energy-width matches, glossiness 0, 1/64, ..., 1 (the last is the preview's mirror).
constexpr Table kPhong = {
    0.6376f, 0.6397f, 0.6331f, 0.6264f, 0.6195f, 0.6204f, 0.6033f, 0.5960f, 0.5887f, 0.5886f,
    0.5717f, 0.5641f, 0.5565f, 0.5468f, 0.5391f, 0.5313f, 0.5235f, 0.5220f, 0.5061f, 0.4983f,
    0.4905f, 0.4828f, 0.4808f, 0.4730f, 0.4580f, 0.4505f, 0.4430f, 0.4356f, 0.4282f, 0.4259f,
    0.4186f, 0.4113f, 0.4047f, 0.4025f, 0.3996f, 0.3956f, 0.3842f, 0.3774f, 0.3686f, 0.3577f,
    0.3485f, 0.3332f, 0.3162f, 0.2980f, 0.2790f, 0.2599f, 0.2411f, 0.2229f, 0.2056f, 0.1892f,
    0.1740f, 0.1598f, 0.1466f, 0.1345f, 0.1233f, 0.1130f, 0.1036f, 0.0949f, 0.0870f, 0.0797f,
    0.0730f, 0.0669f, 0.0613f, 0.0561f, 0.0f,
};
constexpr Table kTorrSparr = {
    0.9891f, 0.9782f, 0.9920f, 0.9804f, 0.9917f, 0.9793f, 0.9884f, 0.9753f, 0.9824f, 0.9688f,
    0.9741f, 0.8734f, 0.9392f, 0.8635f, 0.8656f, 0.8668f, 0.8188f, 0.8189f, 0.8184f, 0.7748f,
    0.7735f, 0.7716f, 0.7317f, 0.7294f, 0.7266f, 0.7016f, 0.6868f, 0.6746f, 0.6601f, 0.6377f,
    0.6342f, 0.6227f, 0.6023f, 0.6064f, 0.6018f, 0.5956f, 0.5779f, 0.5671f, 0.5602f, 0.5345f,
    0.5063f, 0.4892f, 0.4565f, 0.4297f, 0.4020f, 0.3684f, 0.3415f, 0.3156f, 0.2910f, 0.2678f,
    0.2461f, 0.2260f, 0.2074f, 0.1902f, 0.1744f, 0.1599f, 0.1465f, 0.1343f, 0.1230f, 0.1127f,
    0.1033f, 0.0946f, 0.0867f, 0.0794f, 0.0f,
};
constexpr Table kBeckmann = {
    1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f,
    1.0000f, 0.9897f, 0.9791f, 0.9804f, 0.9695f, 0.9701f, 0.8724f, 0.8621f, 0.8617f, 0.8169f,
    0.8140f, 0.7754f, 0.7513f, 0.7280f, 0.7056f, 0.7035f, 0.6815f, 0.6602f, 0.6394f, 0.6293f,
    0.6092f, 0.5990f, 0.5887f, 0.5692f, 0.5588f, 0.5398f, 0.5294f, 0.5189f, 0.5004f, 0.4898f,
    0.4791f, 0.4611f, 0.4504f, 0.4396f, 0.4286f, 0.4176f, 0.4064f, 0.3951f, 0.3778f, 0.3664f,
    0.3549f, 0.3432f, 0.3313f, 0.3191f, 0.3064f, 0.2932f, 0.2791f, 0.2637f, 0.2460f, 0.2248f,
    0.1973f, 0.1585f, 0.1032f, 0.1059f, 0.0f,
};
constexpr Table kGgx = {
    0.9729f, 0.9844f, 0.9442f, 0.9779f, 0.8944f, 0.9689f, 0.8667f, 0.8714f, 0.8219f, 0.8250f,
    0.8240f, 0.7962f, 0.7969f, 0.7671f, 0.7668f, 0.7518f, 0.7235f, 0.7215f, 0.6823f, 0.6794f,
    0.6759f, 0.6391f, 0.6349f, 0.6198f, 0.6049f, 0.5996f, 0.5749f, 0.5689f, 0.5448f, 0.5383f,
    0.5229f, 0.5076f, 0.4922f, 0.4768f, 0.4614f, 0.4461f, 0.4307f, 0.4219f, 0.4062f, 0.3846f,
    0.3692f, 0.3594f, 0.3437f, 0.3281f, 0.3125f, 0.2969f, 0.2812f, 0.2656f, 0.2500f, 0.2344f,
    0.2187f, 0.2031f, 0.1875f, 0.1719f, 0.1562f, 0.1406f, 0.1250f, 0.1094f, 0.0937f, 0.0781f,
    0.0625f, 0.0468f, 0.0312f, 0.0167f, 0.0f,
};
constexpr Table kTrggx = {
    0.9428f, 0.8725f, 0.8647f, 0.8677f, 0.8669f, 0.8244f, 0.8166f, 0.8250f, 0.8168f, 0.8243f,
    0.8158f, 0.7772f, 0.8137f, 0.7748f, 0.7662f, 0.7713f, 0.7486f, 0.7268f, 0.7308f, 0.7217f,
    0.7250f, 0.7033f, 0.6823f, 0.6845f, 0.6750f, 0.6765f, 0.6556f, 0.6352f, 0.6358f, 0.6258f,
    0.6057f, 0.6053f, 0.5949f, 0.5939f, 0.5739f, 0.5631f, 0.5557f, 0.5414f, 0.5303f, 0.5191f,
    0.5159f, 0.4964f, 0.4849f, 0.4732f, 0.4615f, 0.4496f, 0.4376f, 0.4254f, 0.4131f, 0.4007f,
    0.3942f, 0.3753f, 0.3623f, 0.3489f, 0.3351f, 0.3206f, 0.3052f, 0.2883f, 0.2691f, 0.2458f,
    0.2158f, 0.1733f, 0.1128f, 0.1158f, 0.0f,
};

// Phong, TorrSparr, Beckmann and Ggx get their own tables; Trggx and any other value reach the
// return after the switch and get the Trggx table, so a table is always returned.
const Table& tableOf(ReflectionModel model) {
    switch (model) {
        case ReflectionModel::Phong:
            return kPhong;
        case ReflectionModel::TorrSparr:
            return kTorrSparr;
        case ReflectionModel::Beckmann:
            return kBeckmann;
        case ReflectionModel::Ggx:
            return kGgx;
        case ReflectionModel::Trggx:
            break;
    }
    return kTrggx;
}

}  // namespace

float tabulatedRoughness(ReflectionModel model, int k) {
    // A step below 0 reads entry 0 and one above 64 reads entry 64, so any int is accepted.
    return tableOf(model)[std::clamp(k, 0, kRoughnessTableSteps)];
}

float gltfRoughness(ReflectionModel model, float g) {
    // The preview clamps glossiness to [0, 1], a NaN to 0, and treats 1 as a mirror.
    if (std::isnan(g)) g = 0.0f;
    // Checked before scaling, so g = 1 and above return 0 without ever forming an index of 64 for
    // interpolation.
    if (g >= 1.0f) return 0.0f;
    // A negative glossiness scales to 0 and gives the first entry.
    const float x = std::max(g, 0.0f) * float(kRoughnessTableSteps);
    // The min keeps k at most 63 so that k + 1 stays inside the table. Since g is below 1 here, x
    // is below 64 and int(x) is already at most 63.
    const int k = std::min(int(x), kRoughnessTableSteps - 1);
    const float t = x - float(k);
    const Table& table = tableOf(model);
    // Example for Phong with g = 0.51: x = 32.64, k = 32, t = 0.64, so 0.4047 + (0.4025 - 0.4047)
    // * 0.64 ≈ 0.4033. With g = 0.5, t is 0 and the result is exactly table[32].
    return table[k] + (table[k + 1] - table[k]) * t;
}
