// References between objects: the host's record of which target each maker's slot points
// at, the dependents of each target, change notification and deletion.
#include <algorithm>
#include <unordered_set>

#include "Animatable.h"

// The bookkeeping shared by makers and targets. Invariant: every entry of a maker's heldRefs_
// and the target's dependents_ entry it points at describe the same reference, and
// referencesFrom_ counts each maker's entries in dependents_.
class ReferenceMachinery {
public:
    static ReferenceTarget* heldAt(const ReferenceMaker* m, int slot) {
        const auto it = m->heldBySlot_.find(slot);
        return it == m->heldBySlot_.end() ? nullptr : it->second->target;
    }

    static void link(ReferenceMaker* m, int slot, ReferenceTarget* t) {
        const auto dependent = t->dependents_.insert(t->dependents_.end(), {m, slot});
        ++t->referencesFrom_[m];
        m->heldBySlot_[slot] = m->heldRefs_.insert(m->heldRefs_.end(), {slot, t, dependent});
        t->DependentsChanged();
    }

    // Removes the maker's record of `slot` and its entry among its target's dependents.
    static ReferenceTarget* unlink(ReferenceMaker* m, int slot) {
        const auto it = m->heldBySlot_.find(slot);
        if (it == m->heldBySlot_.end()) return nullptr;
        const refbook::HeldList::iterator held = it->second;
        ReferenceTarget* t = held->target;
        dropDependent(t, held->dependent);
        m->heldRefs_.erase(held);
        m->heldBySlot_.erase(it);
        t->DependentsChanged();
        return t;
    }

    static bool isDying(const Animatable* a) { return a->deleting_; }
    static void markDying(Animatable* a) { a->deleting_ = true; }

    // Deletes a target nothing refers to any more, unless it is already being deleted.
    static void deleteIfOrphan(ReferenceTarget* t) {
        if (t && !t->deleting_ && t->dependents_.empty()) t->DeleteMe();
    }

    // Clears every reference any maker holds on `t`, oldest first, telling each maker through
    // SetReference.
    static void detachDependents(ReferenceTarget* t) {
        while (!t->dependents_.empty()) {
            const auto [m, slot] = t->dependents_.front();
            unlink(m, slot);
            m->SetReference(slot, nullptr);
        }
    }

    // Drops the maker's records without calling it back (it is being destroyed) and deletes
    // the targets it leaves without dependents.
    static void releaseAll(ReferenceMaker* m) {
        std::vector<ReferenceTarget*> released;
        std::unordered_set<const ReferenceTarget*> seen;
        for (const refbook::HeldEntry& held : m->heldRefs_) {
            dropDependent(held.target, held.dependent);
            held.target->DependentsChanged();
            if (seen.insert(held.target).second) released.push_back(held.target);
        }
        m->heldRefs_.clear();
        m->heldBySlot_.clear();
        for (ReferenceTarget* t : released) deleteIfOrphan(t);
    }

    static RefResult replace(ReferenceMaker* m, int which, ReferenceTarget* newtarg, BOOL delOld) {
        if (newtarg && newtarg->deleting_) return REF_FAIL;
        ReferenceTarget* old = heldAt(m, which);
        if (old != newtarg) {
            unlink(m, which);
            if (newtarg) link(m, which, newtarg);
        }
        m->SetReference(which, newtarg);
        // The maker no longer points at the old target when it is deleted.
        if (delOld && old != newtarg) deleteIfOrphan(old);
        return REF_SUCCEED;
    }

    static int referencesFrom(const ReferenceTarget* t, const ReferenceMaker* m) {
        const auto it = t->referencesFrom_.find(m);
        return it == t->referencesFrom_.end() ? 0 : it->second;
    }

    static std::vector<ReferenceMaker*> dependents(const ReferenceTarget* t) {
        std::vector<ReferenceMaker*> makers;
        makers.reserve(t->dependents_.size());
        for (const refbook::DependentEntry& d : t->dependents_) makers.push_back(d.maker);
        return makers;
    }

private:
    static void dropDependent(ReferenceTarget* t, refbook::DependentList::iterator dependent) {
        const auto count = t->referencesFrom_.find(dependent->maker);
        if (--count->second == 0) t->referencesFrom_.erase(count);
        t->dependents_.erase(dependent);
    }
};

// ---- ReferenceMaker ----

ReferenceMaker::~ReferenceMaker() {
    ReferenceMachinery::releaseAll(this);
}

int ReferenceMaker::NumRefs() {
    return 0;
}

RefTargetHandle ReferenceMaker::GetReference(int) {
    return nullptr;
}

void ReferenceMaker::SetReference(int, RefTargetHandle) {}

IOResult ReferenceMaker::Save(ISave*) {
    return IO_OK;
}

IOResult ReferenceMaker::Load(ILoad*) {
    return IO_OK;
}

RefResult ReferenceMaker::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage,
                                           BOOL) {
    return REF_SUCCEED;
}

RefResult ReferenceMaker::ReplaceReference(int which, RefTargetHandle newtarg, BOOL delOld) {
    if (which < 0 || which >= NumRefs()) return REF_FAIL;
    return ReferenceMachinery::replace(this, which, newtarg, delOld);
}

RefResult ReferenceMaker::DeleteReference(int i) {
    return ReplaceReference(i, nullptr, TRUE);
}

void ReferenceMaker::DeleteAllRefsFromMe() {
    // Slots recorded earlier stay releasable even if NumRefs has shrunk since.
    while (!heldRefs_.empty())
        ReferenceMachinery::replace(this, heldRefs_.front().slot, nullptr, TRUE);
}

RefTargetHandle ReferenceMaker::HostHeldReference(int i) const {
    return ReferenceMachinery::heldAt(this, i);
}

// ---- ReferenceTarget ----

ReferenceTarget::~ReferenceTarget() {
    // Makers must never keep a pointer to a target that is gone.
    ReferenceMachinery::markDying(this);
    ReferenceMachinery::detachDependents(this);
}

std::vector<ReferenceMaker*> ReferenceTarget::Dependents() const {
    return ReferenceMachinery::dependents(this);
}

bool ReferenceTarget::IsDependent(const ReferenceMaker* m) const {
    return ReferenceMachinery::referencesFrom(this, m) > 0;
}

RefTargetHandle ReferenceTarget::Clone(RemapDir&) {
    return nullptr;
}

void ReferenceTarget::BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap) {
    // Registers the pair so later requests for `from` in this operation share the copy.
    if (from && to && !remap.FindMapping(from)) remap.AddEntry(from, to);
}

namespace {

// Targets whose NotifyDependents is running on this thread: a cycle of references stops
// at the first target met twice.
thread_local std::vector<const ReferenceTarget*> notifying;

class NotifyingScope {
public:
    explicit NotifyingScope(const ReferenceTarget* t) { notifying.push_back(t); }
    ~NotifyingScope() { notifying.pop_back(); }
    NotifyingScope(const NotifyingScope&) = delete;
    NotifyingScope& operator=(const NotifyingScope&) = delete;
};

}  // namespace

RefResult ReferenceTarget::NotifyDependents(const Interval& changeInt, PartID partID,
                                            RefMessage message, SClass_ID sclass, BOOL propagate,
                                            RefTargetHandle hTarg, int) {
    if (std::find(notifying.begin(), notifying.end(), this) != notifying.end()) return REF_SUCCEED;
    NotifyingScope scope(this);

    std::vector<ReferenceMaker*> makers;
    std::unordered_set<const ReferenceMaker*> listed;
    for (const refbook::DependentEntry& d : dependents_)
        if (listed.insert(d.maker).second) makers.push_back(d.maker);

    RefTargetHandle changed = hTarg ? hTarg : this;
    for (ReferenceMaker* m : makers) {
        // A dependent may have let go of this target while an earlier one was told.
        if (!IsDependent(m)) continue;
        if (sclass != NOTIFY_ALL && m->SuperClassID() != sclass) continue;
        PartID part = partID;
        const RefResult r = m->NotifyRefChanged(changeInt, changed, part, message, propagate);
        if (!propagate || r != REF_SUCCEED) continue;
        if (auto* t = dynamic_cast<ReferenceTarget*>(m))
            t->NotifyDependents(changeInt, part, message, sclass, propagate);
    }
    return REF_SUCCEED;
}

void ReferenceTarget::DeleteMe() {
    if (ReferenceMachinery::isDying(this)) return;
    ReferenceMachinery::markDying(this);
    NotifyDependents(FOREVER, PART_ALL, REFMSG_TARGET_DELETED, NOTIFY_ALL, FALSE);
    ReferenceMachinery::detachDependents(this);
    DeleteAllRefsFromMe();
    DeleteThis();
}
