// How every host program starts: it loads the TavroMtl module (the build's own unless the user
// names another) and finds, among all the classes the module offers, the one that creates
// Tavro materials.
#pragma once

#include <memory>
#include <string>

#include "ClassDesc2.h"
#include "ModuleLoader.h"

// The build's own module for host version `hostVersion` ("2017" to "2021").
std::string defaultModulePath(const std::string& hostVersion = "2021");

// The class of the module's LibNumberClasses classes with the material super class and the
// Tavro material's Class_ID; null when the module offers none.
ClassDesc2* findTavroMaterialClass(const LoadedModule& module);

struct OpenedModule {
    std::unique_ptr<LoadedModule> module;
    ClassDesc2* materialClass = nullptr;
};

// Loads the module at `path` and finds its Tavro material class. On failure the module is
// null (unloaded again) and `error`, which begins with the path, says what was wrong.
OpenedModule openTavroModule(const std::string& path, std::string& error);
