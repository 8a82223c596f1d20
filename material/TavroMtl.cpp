// Construction, identity, and the cache: update, validity, reset and change messages.
#include "material/TavroMtl.h"

#include <variant>

#include "ClassDesc2.h"
#include "ParamBlock2.h"
#include "material/CacheFields.h"
#include "material/PreviewTextures.h"
#include "params/TavroParamBlock.h"
#include "resources/ModuleInstance.h"
#include "resources/StringIds.h"

// A loading material gets no block here: its block comes from the scene, and until then Update
// leaves the cache untouched.
TavroMtl::TavroMtl(bool loading) {
    previewTextures().prepareEnvironment();
    if (!loading) tavroParamBlockDesc().ClassDescriptor()->MakeAutoParamBlocks(this);
}

TavroMtl::~TavroMtl() = default;

void TavroMtl::DeleteThis() {
    delete this;
}

void TavroMtl::GetClassName(MSTR& s, bool) const {
    const MCHAR* name = LoadResString(IDS_CLASS_NAME);
    s = name != nullptr ? name : L"";
}

SClass_ID TavroMtl::SuperClassID() {
    return MATERIAL_CLASS_ID;
}

Class_ID TavroMtl::ClassID() {
    return TAVROMTL_CLASS_ID;
}

void TavroMtl::Update(TimeValue t, Interval& valid) {
    // A material made for loading has nothing to read until its block arrives.
    if (!cacheValid_.InInterval(t) && pblock_ != nullptr) {
        // Starting at FOREVER lets each GetValue below narrow the validity, so it ends as the
        // overlap of every read parameter's interval.
        cacheValid_ = FOREVER;
        for (const RefreshedField& f : refreshedCacheFields()) {
            // The field holds a pointer to a TavroMtlCache member, and visit calls GetValue with
            // that member's own type.
            std::visit(
                [&](auto member) { pblock_->GetValue(f.param, t, cache_.*member, cacheValid_); },
                f.field);
        }
        // Sent only when the cache was actually reloaded, not on every Update.
        NotifyDependents(FOREVER, PART_ALL, REFMSG_MTL_CACHE_RELOADED, NOTIFY_ALL, TRUE, nullptr,
                         0);
        // The maps narrow cacheValid_ as well, so a map that changes sooner brings the next reload
        // sooner.
        for (Texmap* map : slots_) {
            if (map != nullptr) map->Update(t, cacheValid_);
        }
    }
    // The caller's interval shrinks to the cache's, whether or not this call reloaded it.
    valid &= cacheValid_;
}

Interval TavroMtl::Validity(TimeValue t) {
    Interval valid = FOREVER;
    for (Texmap* map : slots_) {
        if (map != nullptr) valid &= map->Validity(t);
    }
    return valid;
}

void TavroMtl::Reset() {
    // An empty validity makes the next Update reload at any time.
    cacheValid_.SetEmpty();
    for (int i = 0; i < kSlotCount; ++i) {
        if (slots_[i] != nullptr) {
            DeleteReference(i);
            slots_[i] = nullptr;
        }
    }
    // Builds a fresh block with default values, so the next Update reads defaults.
    tavroParamBlockDesc().ClassDescriptor()->MakeAutoParamBlocks(this);
}

RefResult TavroMtl::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&,
                                     RefMessage message, BOOL) {
    // Other messages leave the cache valid.
    if (message != REFMSG_CHANGE) return REF_SUCCEED;
    // A change of any slot map or of the block drops the whole cache, not only the changed field.
    cacheValid_.SetEmpty();
    if (pblock_ != nullptr && hTarget == pblock_) {
        // Only the changed parameter's control is redrawn; -1 stands for every entry of a table
        // parameter.
        tavroParamBlockDesc().InvalidateUI(pblock_->LastNotifyParamID(), -1);
    }
    return REF_SUCCEED;
}

void TavroMtl::NotifyChanged() {
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, NOTIFY_ALL, TRUE, nullptr, 0);
}
