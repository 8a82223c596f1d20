// One Tavro material as a glTF 2.0 material: the core metallic-roughness model and the
// ratified KHR_materials_* extensions, read through ITavroMtl as a renderer reads it. The
// README's table lists where each setting goes; settings glTF cannot express are dropped
// with a warning naming them.
#pragma once

#include <string>
#include <vector>

#include "GltfJson.h"
#include "GltfTextureSource.h"

class ITavroMtl;

// Thickness of the exported sample object (a sphere of radius 1): where a volume's
// attenuation equals the preview's one-off fog and transparency tint.
constexpr float kSampleThickness = 2.0f;

struct MaterialExport {
    Json material;                        // the glTF material object
    std::vector<std::string> extensions;  // KHR_* names used, each once
    std::vector<std::string> warnings;    // "parameter: what was dropped and why"
    std::string error;                    // non-empty: a map could not be exported
    bool textured = false;                // reads texture coordinates
    bool needsTangents = false;           // a normal map
};

MaterialExport exportMaterial(ITavroMtl& mtl, const std::string& name, TextureResolver& textures);
