// The sample object every exported material is put on: a UV sphere of radius 1 around the
// origin, +Y up, its texture coordinates wrapping once around and once from pole to pole
// (v = 0 at the top, as glTF's image rows run), with tangents along increasing u.
#pragma once

#include <cstdint>
#include <vector>

struct SphereMesh {
    std::vector<float> positions;        // x, y, z per vertex
    std::vector<float> normals;          // unit, x, y, z per vertex
    std::vector<float> texcoords;        // u, v per vertex
    std::vector<float> tangents;         // unit x, y, z and handedness w per vertex
    std::vector<std::uint16_t> indices;  // counter-clockwise triangles seen from outside
};

SphereMesh makeSphere();
