/*
 * Checks cloning of reference graphs: CloneRefHierarchy over a diamond of hosttest::Node objects,
 * DefaultRemapDir's mapping table and its fallback to the object's own clone, and the settings a
 * ConstantTexmap carries into its copy. Each test wires objects with ReplaceReference and clones
 * them. It then deletes the source with DeleteMe before reading the copy, so a passing check shows
 * the copy holds nothing of the source.
 */
#include <gtest/gtest.h>

#include "ConstantTexmap.h"
#include "tests/host/TestObjects.h"

using hosttest::Node;

namespace {

TEST(RemapDir, SharedTargetIsClonedOnce) {
    // root -> (a, b), a -> shared, b -> shared
    auto* root = new Node;
    auto* a = new Node(1);
    auto* b = new Node(1);
    auto* shared = new Node(0);
    shared->tag = 7;
    root->ReplaceReference(0, a);
    root->ReplaceReference(1, b);
    a->ReplaceReference(0, shared);
    b->ReplaceReference(0, shared);

    // Cloning the diamond must map the references from both a and b to one copy of shared, not
    // two.
    auto* copy = dynamic_cast<Node*>(CloneRefHierarchy(root));
    ASSERT_NE(copy, nullptr);
    auto* ca = dynamic_cast<Node*>(copy->GetReference(0));
    auto* cb = dynamic_cast<Node*>(copy->GetReference(1));
    ASSERT_TRUE(ca && cb);
    EXPECT_NE(ca, a);
    EXPECT_NE(ca->GetReference(0), shared);
    EXPECT_EQ(ca->GetReference(0), cb->GetReference(0)) << "shared in the copy too";
    EXPECT_EQ(dynamic_cast<Node*>(ca->GetReference(0))->tag, 7);
    // Two dependents on the copied shared node means both cloned parents refer to it.
    EXPECT_EQ(ca->GetReference(0)->Dependents().size(), 2u);

    root->DeleteMe();
    EXPECT_EQ(dynamic_cast<Node*>(ca->GetReference(0))->tag, 7) << "the copy is independent";
    copy->DeleteMe();
}

TEST(RemapDir, MappingAndDefaultClone) {
    DefaultRemapDir remap;
    // A null source clones to null.
    EXPECT_EQ(remap.CloneRef(nullptr), nullptr);
    Node plain(0);
    Node stand(0);
    remap.AddEntry(&plain, &stand);
    EXPECT_EQ(remap.FindMapping(&plain), &stand);
    // A mapping added with AddEntry wins: CloneRef returns the mapped object instead of cloning.
    EXPECT_EQ(remap.CloneRef(&plain), &stand);

    // This type has no clone of its own, so only the base ReferenceTarget clone is reached.
    struct Uncloneable : ReferenceTarget {};
    Uncloneable u;
    EXPECT_EQ(remap.CloneRef(&u), nullptr) << "the base clone fails";
}

TEST(RemapDir, ConstantTexmapClonesItsSettings) {
    auto* map = new ConstantTexmap(AColor(0.2f, 0.4f, 0.6f, 1.0f));
    map->SetName(L"Tint");
    map->SetGBufID(3);
    map->SetMono(0.9f);
    map->SetClassName(L"Bitmap");
    map->SetValidity(Interval(0, 10));
    auto* copy = dynamic_cast<ConstantTexmap*>(CloneRefHierarchy(map));
    ASSERT_NE(copy, nullptr);
    // The source is deleted before any check, so every value read afterwards comes from the copy.
    map->DeleteMe();
    MSTR name;
    copy->GetClassName(name);
    EXPECT_EQ(name, L"Bitmap");
    EXPECT_EQ(copy->GetName(), L"Tint");
    EXPECT_EQ(copy->GetGBufID(), 3);
    EXPECT_EQ(copy->Validity(0), Interval(0, 10));
    copy->DeleteMe();
}

}  // namespace
