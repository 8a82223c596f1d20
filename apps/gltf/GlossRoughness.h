// The glTF roughness of a Tavro reflection lobe. Each of the five reflection models turns a
// glossiness into a lobe of its own shape; glTF has one, GGX with alpha = roughness². The
// roughness given here is the one whose GGX lobe (sampled through its visible normals, with
// Smith masking) puts half of the reflected energy within the same angle of the mirror
// direction as the model's own lobe does, seen along the normal. The tables were found by
// matching those half-energy widths numerically, sampling each model's lobe as the preview
// does (tests/gltf/GlossRoughnessTest.cpp redoes the match and pins them).
#pragma once

#include "ReflectionModel.h"

// Glossiness steps of the tables: the roughness is tabulated at g = k / kRoughnessTableSteps.
constexpr int kRoughnessTableSteps = 64;

// The roughness in [0, 1] for glossiness g, linearly interpolated between the tabulated
// steps. g is clamped to [0, 1]; 1 and above is a mirror (roughness 0), as in the preview.
float gltfRoughness(ReflectionModel model, float g);

// The tabulated roughness at step k (0 to kRoughnessTableSteps).
float tabulatedRoughness(ReflectionModel model, int k);
