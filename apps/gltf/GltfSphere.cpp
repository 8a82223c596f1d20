#include "GltfSphere.h"

#include <cmath>

namespace {
// Vertices around and from pole to pole: round enough to show a highlight, small enough to
// index with 16 bits.
constexpr int kSegments = 48;
constexpr int kRings = 24;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

SphereMesh makeSphere() {
    SphereMesh m;
    for (int i = 0; i <= kRings; ++i) {
        const double theta = kPi * i / kRings;
        for (int j = 0; j <= kSegments; ++j) {
            const double phi = 2.0 * kPi * j / kSegments;
            const double n[3] = {std::sin(theta) * std::sin(phi), std::cos(theta),
                                 std::sin(theta) * std::cos(phi)};
            for (double c : n) {
                m.positions.push_back(float(c));
                m.normals.push_back(float(c));
            }
            m.texcoords.push_back(float(double(j) / kSegments));
            m.texcoords.push_back(float(double(i) / kRings));
            m.tangents.insert(m.tangents.end(),
                              {float(std::cos(phi)), 0.0f, float(-std::sin(phi)), 1.0f});
        }
    }
    auto at = [](int i, int j) { return std::uint16_t(i * (kSegments + 1) + j); };
    for (int i = 0; i < kRings; ++i) {
        for (int j = 0; j < kSegments; ++j) {
            const std::uint16_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1),
                                d = at(i, j + 1);
            // The triangle that would have two corners on a pole is left out there.
            if (i != kRings - 1) m.indices.insert(m.indices.end(), {a, b, c});
            if (i != 0) m.indices.insert(m.indices.end(), {a, c, d});
        }
    }
    return m;
}
