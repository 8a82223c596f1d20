// A small object for the host tests: a reference target with a fixed number of slots that
// records what the reference machinery tells it.
#pragma once

#include <vector>

#include "Animatable.h"

namespace hosttest {

inline constexpr Class_ID kNodeClassID{0x51, 0x52};
inline constexpr SClass_ID kNodeSuperClass = 0x1234;

class Node : public ReferenceTarget {
public:
    // One NotifyRefChanged call, recorded in arrival order in messages.
    struct Message {
        RefTargetHandle target;
        PartID part;
        RefMessage message;
    };

    // Every slot starts null; alive counts Nodes constructed minus destroyed, so a test can tell
    // whether each was deleted.
    explicit Node(int numRefs = 2, SClass_ID sclass = kNodeSuperClass)
        : refs(std::size_t(numRefs), nullptr), sclass_(sclass) {
        ++alive;
    }
    ~Node() override { --alive; }

    int NumRefs() override { return int(refs.size()); }
    RefTargetHandle GetReference(int i) override { return refs[std::size_t(i)]; }
    SClass_ID SuperClassID() override { return sclass_; }
    Class_ID ClassID() override { return kNodeClassID; }

    RefResult NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message, BOOL) override {
        messages.push_back({hTarget, partID, message});
        // Returns answer, which a test sets to choose the result the reference machinery receives.
        return answer;
    }

    RefTargetHandle Clone(RemapDir& remap) override {
        auto* copy = new Node(NumRefs(), sclass_);
        copy->tag = tag;
        for (int i = 0; i < NumRefs(); ++i)
            copy->ReplaceReference(i, remap.CloneRef(refs[std::size_t(i)]));
        BaseClone(this, copy, remap);
        return copy;
    }

    std::vector<RefTargetHandle> refs;
    // Each SetReference call as slot and target, in call order.
    std::vector<std::pair<int, RefTargetHandle>> setCalls;
    std::vector<Message> messages;
    RefResult answer = REF_SUCCEED;
    int tag = 0;
    static inline int alive = 0;

protected:
    void SetReference(int i, RefTargetHandle t) override {
        refs[std::size_t(i)] = t;
        setCalls.emplace_back(i, t);
    }

private:
    SClass_ID sclass_;
};

}  // namespace hosttest
