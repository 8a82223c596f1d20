// The host's record of each loaded module instance: its resource tables and whether it
// turned off thread notifications.
#include "ModuleResources.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "WinApi.h"

namespace {

// There is one record per instance handle, holding both the resource table and the thread-call
// flag, so either registration call may create it.
struct InstanceRecord {
    HINSTANCE instance = nullptr;
    const ModuleResourceTable* resources = nullptr;
    bool threadCallsDisabled = false;
};

std::mutex registryMutex;
std::vector<InstanceRecord> registry;

// The caller must hold registryMutex. The returned pointer is valid only until the next push_back
// or erase, since the vector may reallocate.
InstanceRecord* find(HINSTANCE instance) {
    auto it = std::find_if(registry.begin(), registry.end(),
                           [&](const InstanceRecord& r) { return r.instance == instance; });
    return it == registry.end() ? nullptr : &*it;
}

InstanceRecord& findOrAdd(HINSTANCE instance) {
    if (InstanceRecord* r = find(instance)) return *r;
    // A new record sets only the instance; the other fields take their defaults until the caller
    // fills one in.
    registry.push_back(InstanceRecord{instance});
    return registry.back();
}

}  // namespace

void RegisterModuleResources(HINSTANCE instance, const ModuleResourceTable* table) {
    // A null instance is ignored.
    if (!instance) return;
    std::lock_guard lock(registryMutex);
    findOrAdd(instance).resources = table;
}

void UnregisterModuleResources(HINSTANCE instance) {
    std::lock_guard lock(registryMutex);
    // Every record for the instance is removed, including its threadCallsDisabled flag.
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [&](const InstanceRecord& r) { return r.instance == instance; }),
                   registry.end());
}

const ModuleResourceTable* FindModuleResources(HINSTANCE instance) {
    std::lock_guard lock(registryMutex);
    const InstanceRecord* r = find(instance);
    return r ? r->resources : nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, int resourceId) {
    // Only the table pointer is stored, and the lock is released before the table is walked.
    const ModuleResourceTable* table = FindModuleResources(instance);
    if (!table || !table->dialogs) return nullptr;
    // This is a linear scan, and the first dialog with the id wins.
    for (std::size_t i = 0; i < table->dialogCount; ++i)
        if (table->dialogs[i].resourceId == resourceId) return &table->dialogs[i];
    return nullptr;
}

BOOL DisableThreadLibraryCalls(HINSTANCE instance) {
    if (!instance) return FALSE;
    std::lock_guard lock(registryMutex);
    findOrAdd(instance).threadCallsDisabled = true;
    return TRUE;
}

bool ThreadLibraryCallsDisabled(HINSTANCE instance) {
    std::lock_guard lock(registryMutex);
    const InstanceRecord* r = find(instance);
    // An unknown instance reads as not disabled.
    return r && r->threadCallsDisabled;
}
