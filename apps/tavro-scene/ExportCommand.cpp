/*
 * Collects the materials to export, either the one findSceneMaterial resolves from an index or
 * name or every scene object that is an Mtl, and pairs each with its UTF-8 name. It passes them to
 * exportGltf, then prints the report's warnings on stderr before either the error or the stdout
 * summary.
 */
#include "ExportCommand.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "GltfExport.h"
#include "Mtl.h"
#include "SceneFileMaterials.h"
#include "StringConv.h"

int exportScene(Scene& scene, const std::string& material, const std::string& output) {
    std::vector<std::pair<std::string, Mtl*>> materials;
    if (!material.empty()) {
        std::string error;
        Mtl* mtl = findSceneMaterial(scene, material, error);
        if (!mtl) {
            std::fprintf(stderr, "tavro-scene: material %s: %s\n", material.c_str(), error.c_str());
            return 1;
        }
        materials.emplace_back(toUtf8(mtl->GetName()), mtl);
    } else {
        // Objects that are not materials fail the dynamic_cast and are skipped, so the list keeps
        // scene order.
        for (int i = 0; i < scene.Count(); ++i)
            if (auto* mtl = dynamic_cast<Mtl*>(scene.Object(i)))
                materials.emplace_back(toUtf8(mtl->GetName()), mtl);
    }
    ExportReport report;
    const bool ok = exportGltf(materials, output, report);
    for (const std::string& w : report.warnings)
        std::fprintf(stderr, "tavro-scene: warning: %s\n", w.c_str());
    if (!ok) {
        std::fprintf(stderr, "tavro-scene: %s\n", report.error.c_str());
        return 1;
    }
    // Suffixes follow the counts, as in "out.glb: 1 material, 0 warnings".
    std::printf("%s: %d material%s, %zu warning%s\n", output.c_str(), report.exported,
                report.exported == 1 ? "" : "s", report.warnings.size(),
                report.warnings.size() == 1 ? "" : "s");
    return 0;
}
