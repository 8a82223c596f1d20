// tavro-scene export: a scene's materials (or one of them) as a glTF 2.0 file.
#pragma once

#include <string>

#include "SceneFile.h"

// Exports every material of `scene`, or only `material` (index or name) when it is not
// empty, to `output` (.gltf or .glb). Warnings go to stderr, one line each, and a summary
// line to stdout. Returns the exit status: 0, or 1 after reporting what went wrong.
int exportScene(Scene& scene, const std::string& material, const std::string& output);
