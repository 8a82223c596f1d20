// A glTF 2.0 file of materials: every material on a sphere of its own (one mesh and node
// each, side by side along +X), so that nothing in the file is unused. "name.gltf" writes
// the JSON with its binary data beside it in "name.bin" and the images in "name_textures/",
// all referenced by relative URIs; "name.glb" holds everything in one file. Only Tavro
// materials are exported, read through ITavroMtl; others are skipped with a warning.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Mtl;

struct ExportReport {
    int exported = 0;
    std::vector<std::string> warnings;  // "material "name": parameter: what was dropped"
    std::string error;                  // why nothing (or not everything) was written
};

// Exports `materials` (display name, material) to `path` (.gltf or .glb, any case). On a
// failure returns false with the reason in report.error; files already written stay only
// when the failure came while writing them.
bool exportGltf(const std::vector<std::pair<std::string, Mtl*>>& materials, const std::string& path,
                ExportReport& report);
