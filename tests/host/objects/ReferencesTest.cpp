/*
 * Tests reference bookkeeping among hosttest::Node objects. ReplaceReference records the maker as
 * a dependent of the target and calls SetReference. With delOld on, releasing an old target
 * deletes it once it has no dependents left. Further tests cover deleting targets and makers, the
 * order of dependents, NotifyDependents with class filters, propagation through chains and cycles,
 * and a dependent dropping its reference during a notification. The fixture compares Node::alive
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/host/TestObjects.h"

using hosttest::Node;

namespace {

// Counts repeated entries, since one maker holding a target in two slots is listed twice.
int countOf(const std::vector<ReferenceMaker*>& v, ReferenceMaker* m) {
    return int(std::count(v.begin(), v.end(), m));
}

class References : public ::testing::Test {
protected:
    void SetUp() override { baseline = Node::alive; }
    void TearDown() override { EXPECT_EQ(Node::alive, baseline) << "objects leaked or lost"; }
    int baseline = 0;
};

TEST_F(References, ReplaceCallsSetReferenceAndRecordsTheDependent) {
    auto* maker = new Node;
    auto* a = new Node;
    EXPECT_EQ(maker->ReplaceReference(1, a), REF_SUCCEED);
    ASSERT_EQ(maker->setCalls.size(), 1u);
    EXPECT_EQ(maker->setCalls[0], std::make_pair(1, RefTargetHandle(a)));
    EXPECT_EQ(maker->GetReference(1), a);
    EXPECT_EQ(countOf(a->Dependents(), maker), 1);
    // Deleting the maker releases a, which has no other dependent and is deleted too, so the alive
    // count returns to baseline.
    maker->DeleteMe();  // takes the orphaned target with it
}

TEST_F(References, ReplaceReleasesAndDeletesTheOrphanedOldTarget) {
    auto* maker = new Node;
    auto* a = new Node;
    auto* b = new Node;
    maker->ReplaceReference(0, a);
    const int before = Node::alive;
    // With delOld at its default, a loses its only dependent here and is deleted.
    maker->ReplaceReference(0, b);
    EXPECT_EQ(Node::alive, before - 1) << "old target deleted";
    EXPECT_EQ(maker->GetReference(0), b);
    maker->DeleteMe();
}

TEST_F(References, OldTargetSurvivesWhileOthersDependOnItOrWithoutDelOld) {
    auto* m1 = new Node;
    auto* m2 = new Node;
    auto* shared = new Node;
    m1->ReplaceReference(0, shared);
    m2->ReplaceReference(0, shared);
    // shared survives because m2 still depends on it, and DeleteReference still passes nullptr to
    // SetReference.
    EXPECT_EQ(m1->DeleteReference(0), REF_SUCCEED);
    EXPECT_EQ(m1->setCalls.back(), std::make_pair(0, RefTargetHandle(nullptr)));
    EXPECT_EQ(shared->Dependents(), std::vector<ReferenceMaker*>{m2});

    // Passing FALSE for delOld keeps shared alive although it now has no dependents, so the test
    // must delete it itself.
    m2->ReplaceReference(0, nullptr, FALSE);
    EXPECT_TRUE(shared->Dependents().empty());
    shared->DeleteMe();
    m1->DeleteMe();
    m2->DeleteMe();
}

TEST_F(References, OutOfRangeSlotFails) {
    auto* maker = new Node(2);
    auto* a = new Node;
    // Node(2) has slots 0 and 1; both out-of-range indexes fail before any state changes.
    EXPECT_EQ(maker->ReplaceReference(2, a), REF_FAIL);
    EXPECT_EQ(maker->ReplaceReference(-1, a), REF_FAIL);
    EXPECT_TRUE(a->Dependents().empty());
    EXPECT_TRUE(maker->setCalls.empty());
    a->DeleteMe();
    maker->DeleteMe();
}

TEST_F(References, SameTargetInTwoSlotsCountsTwice) {
    auto* maker = new Node;
    auto* a = new Node;
    maker->ReplaceReference(0, a);
    maker->ReplaceReference(1, a);
    EXPECT_EQ(countOf(a->Dependents(), maker), 2);
    maker->DeleteReference(0);
    EXPECT_EQ(countOf(a->Dependents(), maker), 1) << "still referenced from slot 1";
    EXPECT_EQ(maker->GetReference(1), a);
    maker->ReplaceReference(1, a);  // re-setting the same target keeps it alive
    // Re-setting slot 1 adds no second entry, so the count stays 1.
    EXPECT_EQ(countOf(a->Dependents(), maker), 1);
    maker->DeleteMe();
}

// Dependents are listed, and told of changes, in the order the references still held were
// made, whichever of a maker's references to the target is dropped.
TEST_F(References, DependentsKeepTheOrderTheirReferencesWereMade) {
    auto* m1 = new Node;
    auto* m2 = new Node;
    auto* shared = new Node;
    const struct {
        int dropped;  // m1's slot let go of
        std::vector<ReferenceMaker*> left;
    } cases[] = {{0, {m2, m1}}, {1, {m1, m2}}};
    // For dropped 0 the list is m1 (slot 0), m2, m1 (slot 1); removing the slot-0 entry leaves m2,
    // m1. Dropping slot 1 removes the later entry instead, leaving m1, m2.
    for (const auto& c : cases) {
        // FALSE keeps shared alive when its last reference goes in each round, so the same object
        // serves both cases.
        m1->ReplaceReference(0, shared, FALSE);
        m2->ReplaceReference(0, shared, FALSE);
        m1->ReplaceReference(1, shared, FALSE);
        m1->ReplaceReference(c.dropped, nullptr, FALSE);
        EXPECT_EQ(shared->Dependents(), c.left) << "slot " << c.dropped;
        EXPECT_TRUE(shared->IsDependent(m1));
        m1->ReplaceReference(1 - c.dropped, nullptr, FALSE);
        EXPECT_FALSE(shared->IsDependent(m1));
        m2->ReplaceReference(0, nullptr, FALSE);
        EXPECT_TRUE(shared->Dependents().empty());
    }
    shared->DeleteMe();
    m1->DeleteMe();
    m2->DeleteMe();
}

TEST_F(References, DeletingATargetClearsEveryMakersSlot) {
    auto* m1 = new Node;
    auto* m2 = new Node;
    auto* t = new Node;
    m1->ReplaceReference(0, t);
    m2->ReplaceReference(1, t);
    // Deleting the target sends REFMSG_TARGET_DELETED to each maker and clears the slots that held
    // it.
    t->DeleteMe();
    EXPECT_EQ(m1->GetReference(0), nullptr);
    EXPECT_EQ(m2->GetReference(1), nullptr);
    ASSERT_FALSE(m1->messages.empty());
    EXPECT_EQ(m1->messages.back().message, REFMSG_TARGET_DELETED);

    // A plain delete detaches as well: no maker keeps a dangling pointer.
    auto* u = new Node;
    m1->ReplaceReference(1, u);
    delete u;
    EXPECT_EQ(m1->GetReference(1), nullptr);
    m1->DeleteMe();
    m2->DeleteMe();
}

TEST_F(References, DestroyingAMakerReleasesItsTargets) {
    auto* keeper = new Node;
    auto* maker = new Node;
    auto* owned = new Node;
    auto* shared = new Node;
    maker->ReplaceReference(0, owned);
    maker->ReplaceReference(1, shared);
    keeper->ReplaceReference(0, shared);
    // owned had only maker as its dependent and goes with it; TearDown's alive count confirms
    // this.
    delete maker;  // owned goes with it, shared stays with keeper
    EXPECT_EQ(keeper->GetReference(0), shared);
    EXPECT_EQ(shared->Dependents(), std::vector<ReferenceMaker*>{keeper});
    keeper->DeleteMe();
}

TEST_F(References, DeleteAllRefsFromMe) {
    auto* maker = new Node;
    maker->ReplaceReference(0, new Node);
    maker->ReplaceReference(1, new Node);
    maker->DeleteAllRefsFromMe();
    EXPECT_EQ(maker->GetReference(0), nullptr);
    EXPECT_EQ(maker->GetReference(1), nullptr);
    // Both targets were deleted on release, so only maker remains alive beyond baseline.
    EXPECT_EQ(Node::alive, baseline + 1);
    maker->DeleteMe();
}

TEST_F(References, NotifyReachesDependentsWithMessageAndPart) {
    auto* m = new Node;
    auto* t = new Node;
    m->ReplaceReference(0, t);
    // The part and message reach the dependent unchanged, with target set to the sender.
    t->NotifyDependents(FOREVER, 0x10, REFMSG_MTL_CACHE_RELOADED);
    ASSERT_EQ(m->messages.size(), 1u);
    EXPECT_EQ(m->messages[0].target, t);
    EXPECT_EQ(m->messages[0].part, 0x10u);
    EXPECT_EQ(m->messages[0].message, REFMSG_MTL_CACHE_RELOADED);
    m->DeleteMe();
}

TEST_F(References, ClassFilter) {
    auto* t = new Node;
    auto* a = new Node(1, 0xC00);
    auto* b = new Node(1, 0xC10);
    a->ReplaceReference(0, t);
    b->ReplaceReference(0, t);
    const struct {
        SClass_ID filter;
        std::size_t toA, toB;
    } cases[] = {{NOTIFY_ALL, 1, 1}, {0xC00, 1, 0}, {0xC10, 0, 1}, {0x999, 0, 0}};
    // The filter is compared with the id passed as each Node's second constructor argument:
    // NOTIFY_ALL reaches both, a matching id reaches one, and an unused id reaches none.
    for (const auto& c : cases) {
        a->messages.clear();
        b->messages.clear();
        t->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, c.filter);
        EXPECT_EQ(a->messages.size(), c.toA) << std::hex << c.filter;
        EXPECT_EQ(b->messages.size(), c.toB) << std::hex << c.filter;
    }
    a->DeleteMe();
    b->DeleteMe();
}

TEST_F(References, PropagationFollowsSucceedingDependents) {
    // leaf <- mid <- top: mid passes the change on when it answers REF_SUCCEED.
    auto* top = new Node;
    auto* mid = new Node;
    auto* leaf = new Node;
    top->ReplaceReference(0, mid);
    mid->ReplaceReference(0, leaf);
    const struct {
        RefResult midAnswer;
        BOOL propagate;
        std::size_t topSees;
    } cases[] = {{REF_SUCCEED, TRUE, 1},
                 {REF_STOP, TRUE, 0},
                 {REF_DONTCARE, TRUE, 0},
                 {REF_SUCCEED, FALSE, 0}};
    // top hears of the change only when mid answers REF_SUCCEED and propagate is TRUE; REF_STOP,
    // REF_DONTCARE or no propagation end the chain at mid.
    for (const auto& c : cases) {
        top->messages.clear();
        mid->answer = c.midAnswer;
        leaf->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, NOTIFY_ALL, c.propagate);
        ASSERT_EQ(top->messages.size(), c.topSees) << c.midAnswer << " " << c.propagate;
        if (c.topSees) {
            EXPECT_EQ(top->messages[0].target, mid) << "each level names its own target";
        }
    }
    // Deleting top releases mid and then leaf, as each is left without dependents.
    top->DeleteMe();
}

TEST_F(References, CycleIsNotifiedOnce) {
    auto* a = new Node;
    auto* b = new Node;
    a->ReplaceReference(0, b);
    b->ReplaceReference(0, a);
    // a notifies b, and b passes the change back to a; a goes no further, so each hears exactly
    // once.
    a->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(b->messages.size(), 1u);
    EXPECT_EQ(a->messages.size(), 1u);
    a->DeleteMe();  // breaks the cycle; b, left without dependents, goes too
}

TEST_F(References, DependentDroppingItsReferenceDuringNotification) {
    // Drops another maker's reference from inside its own notification.
    struct Dropper : Node {
        RefResult NotifyRefChanged(const Interval& i, RefTargetHandle h, PartID& p, RefMessage m,
                                   BOOL prop) override {
            Node::NotifyRefChanged(i, h, p, m, prop);
            if (other) other->DeleteReference(0);
            return REF_SUCCEED;
        }
        Node* other = nullptr;
    };
    auto* t = new Node;
    auto* keeper = new Node;
    auto* dropper = new Dropper;
    auto* victim = new Node;
    keeper->ReplaceReference(0, t);
    dropper->ReplaceReference(0, t);
    victim->ReplaceReference(0, t);
    dropper->other = victim;
    // The dependents are keeper, dropper and victim in that order. dropper removes victim before
    // victim's turn, so the loop must skip victim instead of notifying a former dependent.
    t->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_TRUE(victim->messages.empty()) << "no longer a dependent when its turn came";
    keeper->DeleteMe();
    dropper->DeleteMe();
    victim->DeleteMe();
}

}  // namespace
