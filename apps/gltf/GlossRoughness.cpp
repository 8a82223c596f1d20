#include "GlossRoughness.h"

#include <algorithm>
#include <cmath>

namespace {

using Table = float[kRoughnessTableSteps + 1];

// Half-energy-width matches, glossiness 0, 1/64, ..., 1 (the last is the preview's mirror).
constexpr Table kPhong = {
    0.6443f, 0.6435f, 0.6300f, 0.6245f, 0.6218f, 0.6082f, 0.6062f, 0.5925f, 0.5852f, 0.5827f,
    0.5690f, 0.5645f, 0.5584f, 0.5449f, 0.5416f, 0.5338f, 0.5205f, 0.5169f, 0.5090f, 0.4960f,
    0.4883f, 0.4844f, 0.4767f, 0.4690f, 0.4601f, 0.4526f, 0.4450f, 0.4376f, 0.4302f, 0.4217f,
    0.4145f, 0.4073f, 0.4007f, 0.3986f, 0.3957f, 0.3918f, 0.3865f, 0.3825f, 0.3736f, 0.3626f,
    0.3457f, 0.3305f, 0.3160f, 0.2978f, 0.2788f, 0.2597f, 0.2409f, 0.2228f, 0.2054f, 0.1891f,
    0.1738f, 0.1597f, 0.1465f, 0.1344f, 0.1232f, 0.1130f, 0.1035f, 0.0949f, 0.0869f, 0.0797f,
    0.0730f, 0.0669f, 0.0613f, 0.0561f, 0.0f,
};
constexpr Table kTorrSparr = {
    1.0000f, 0.9782f, 0.9836f, 1.0000f, 0.9759f, 0.9787f, 0.9805f, 0.9210f, 0.9215f, 0.9212f,
    0.9202f, 0.9045f, 0.8781f, 0.8755f, 0.8600f, 0.8446f, 0.8293f, 0.8141f, 0.7990f, 0.7840f,
    0.7692f, 0.7545f, 0.7399f, 0.7255f, 0.7196f, 0.7052f, 0.6911f, 0.6771f, 0.6577f, 0.6443f,
    0.6312f, 0.6197f, 0.6077f, 0.6043f, 0.5933f, 0.5920f, 0.5837f, 0.5668f, 0.5576f, 0.5348f,
    0.5133f, 0.4851f, 0.4586f, 0.4316f, 0.3996f, 0.3720f, 0.3413f, 0.3154f, 0.2908f, 0.2676f,
    0.2460f, 0.2259f, 0.2073f, 0.1901f, 0.1743f, 0.1598f, 0.1464f, 0.1342f, 0.1230f, 0.1127f,
    0.1032f, 0.0946f, 0.0866f, 0.0794f, 0.0f,
};
constexpr Table kBeckmann = {
    1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f, 1.0000f,
    1.0000f, 0.9833f, 0.9809f, 0.9781f, 0.9207f, 0.8904f, 0.8801f, 0.8766f, 0.8604f, 0.8159f,
    0.8014f, 0.7715f, 0.7521f, 0.7387f, 0.7199f, 0.6935f, 0.6886f, 0.6633f, 0.6459f, 0.6288f,
    0.6186f, 0.6018f, 0.5851f, 0.5687f, 0.5584f, 0.5422f, 0.5318f, 0.5158f, 0.5000f, 0.4894f,
    0.4788f, 0.4632f, 0.4524f, 0.4415f, 0.4306f, 0.4151f, 0.4040f, 0.3928f, 0.3815f, 0.3700f,
    0.3584f, 0.3429f, 0.3310f, 0.3188f, 0.3062f, 0.2930f, 0.2789f, 0.2635f, 0.2459f, 0.2246f,
    0.1972f, 0.1584f, 0.1031f, 0.1058f, 0.0f,
};
constexpr Table kGgx = {
    0.9823f, 0.9204f, 0.9368f, 0.9696f, 0.9375f, 0.8806f, 0.8795f, 0.8776f, 0.8626f, 0.8475f,
    0.8324f, 0.7860f, 0.7817f, 0.7673f, 0.7528f, 0.7383f, 0.7237f, 0.7090f, 0.6943f, 0.6795f,
    0.6721f, 0.6570f, 0.6279f, 0.6198f, 0.6049f, 0.5899f, 0.5811f, 0.5659f, 0.5448f, 0.5354f,
    0.5202f, 0.5102f, 0.4896f, 0.4793f, 0.4590f, 0.4484f, 0.4329f, 0.4175f, 0.4020f, 0.3891f,
    0.3750f, 0.3594f, 0.3402f, 0.3281f, 0.3125f, 0.2969f, 0.2813f, 0.2656f, 0.2500f, 0.2344f,
    0.2187f, 0.2031f, 0.1875f, 0.1719f, 0.1562f, 0.1406f, 0.1250f, 0.1094f, 0.0938f, 0.0781f,
    0.0625f, 0.0469f, 0.0311f, 0.0165f, 0.0f,
};
constexpr Table kTrggx = {
    0.8802f, 0.8851f, 0.8772f, 0.8814f, 0.8609f, 0.8298f, 0.8444f, 0.8142f, 0.8168f, 0.8299f,
    0.8002f, 0.8019f, 0.7834f, 0.7844f, 0.7662f, 0.7667f, 0.7398f, 0.7397f, 0.7394f, 0.7217f,
    0.7208f, 0.7033f, 0.6939f, 0.6769f, 0.6750f, 0.6728f, 0.6484f, 0.6457f, 0.6289f, 0.6258f,
    0.6090f, 0.6053f, 0.6014f, 0.5845f, 0.5800f, 0.5631f, 0.5582f, 0.5414f, 0.5248f, 0.5191f,
    0.5078f, 0.4964f, 0.4849f, 0.4732f, 0.4615f, 0.4496f, 0.4376f, 0.4299f, 0.4131f, 0.4007f,
    0.3881f, 0.3753f, 0.3623f, 0.3489f, 0.3351f, 0.3206f, 0.3052f, 0.2883f, 0.2691f, 0.2458f,
    0.2158f, 0.1733f, 0.1129f, 0.1158f, 0.0f,
};

const Table& tableOf(ReflectModel model) {
    switch (model) {
        case ReflectModel::Phong:
            return kPhong;
        case ReflectModel::TorrSparr:
            return kTorrSparr;
        case ReflectModel::Beckmann:
            return kBeckmann;
        case ReflectModel::Ggx:
            return kGgx;
        case ReflectModel::Trggx:
            break;
    }
    return kTrggx;
}

}  // namespace

float tabulatedRoughness(ReflectModel model, int k) {
    return tableOf(model)[std::clamp(k, 0, kRoughnessTableSteps)];
}

float gltfRoughness(ReflectModel model, float g) {
    // The preview clamps glossiness to [0, 1], a NaN to 0, and treats 1 as a mirror.
    if (std::isnan(g)) g = 0.0f;
    if (g >= 1.0f) return 0.0f;
    const float x = std::max(g, 0.0f) * float(kRoughnessTableSteps);
    const int k = std::min(int(x), kRoughnessTableSteps - 1);
    const float t = x - float(k);
    const Table& table = tableOf(model);
    return table[k] + (table[k + 1] - table[k]) * t;
}
