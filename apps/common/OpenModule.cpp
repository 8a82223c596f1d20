/*
 * Builds the default module path from a build-time directory and the host version, and finds the
 * Tavro material class among a module's class descriptors. openTavroModule runs both steps in
 * order and unloads the module again when no class matches, so a caller gets both a module and a
 * class or neither.
 */
#include "OpenModule.h"

#include "TavroMtl.h"  // the class identity renderers recognise the material by

std::string defaultModulePath(const std::string& hostVersion) {
    // For "2021" this gives TAVRO_MODULE_DIR + "/2021/TavroMtl_2021.dlt".
    return std::string(TAVRO_MODULE_DIR) + "/" + hostVersion + "/TavroMtl_" + hostVersion + ".dlt";
}

ClassDesc2* findTavroMaterialClass(const LoadedModule& module) {
    for (int i = 0; i < module.NumberClasses(); ++i) {
        ClassDesc* cd = module.GetClassDesc(i);
        if (cd == nullptr || cd->SuperClassID() != MATERIAL_CLASS_ID ||
            cd->ClassID() != TAVROMTL_CLASS_ID)
            continue;
        // A descriptor with both IDs counts only if it is a ClassDesc2; otherwise the scan goes on
        // to the next index.
        if (auto* cd2 = dynamic_cast<ClassDesc2*>(cd)) return cd2;
    }
    return nullptr;
}

OpenedModule openTavroModule(const std::string& path, std::string& error) {
    OpenedModule opened;
    opened.module = LoadedModule::Open(path, error);
    if (!opened.module) return opened;
    opened.materialClass = findTavroMaterialClass(*opened.module);
    if (opened.materialClass == nullptr) {
        error = path + ": offers no TavroMtl material class";
        opened.module.reset();
    }
    return opened;
}
