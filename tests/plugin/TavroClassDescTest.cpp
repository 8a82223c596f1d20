/*
 * Exercises the material's class descriptor from tavroClassDesc(). It covers the identity values,
 * the two-way link to the one parameter block descriptor, and the material-browser interface the
 * same object implements. It also covers Create with and without loading, and the answers given
 * when the allocator or module instance is missing. The fixture attaches the module before each
 * test so names can load. Tests that disturb global state, the allocator or the instance, put it
 * back themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "MaxHeap.h"
#include "ParamBlock2.h"
#include "material/TavroMtl.h"
#include "params/TavroParamBlock.h"
#include "plugin/TavroClassDesc.h"
#include "resources/ModuleInstance.h"
#include "tests/plugin/AttachedModule.h"

namespace {

class ClassDescTest : public ::testing::Test {
protected:
    void SetUp() override { instance = attachModule(); }
    // A reference to the one shared descriptor, so anything a test changes through it is seen by
    // later tests.
    tavroMaterialClassDesc& cd = tavroClassDesc();
    HINSTANCE instance = nullptr;
};

// Queries the descriptor for the browser interface and casts the BaseInterface result; tests that
// need it check for null first.
IMaterialBrowserEntryInfo* browserEntry(ClassDesc& cd) {
    return static_cast<IMaterialBrowserEntryInfo*>(
        cd.GetInterface(IMATERIAL_BROWSER_ENTRY_INFO_INTERFACE));
}

}  // namespace

TEST_F(ClassDescTest, IdentityOfTheMaterialClass) {
    EXPECT_EQ(cd.IsPublic(), 1);
    EXPECT_EQ(cd.SuperClassID(), SClass_ID{0xC00});
    EXPECT_EQ(cd.ClassID(), Class_ID(0xa3f0e60d, 0x941ba693));
    EXPECT_EQ(std::wstring(cd.ClassName()), L"TavroMtl");
    EXPECT_EQ(std::wstring(cd.Category()), L"Material editor");
    EXPECT_EQ(std::wstring(cd.InternalName()), L"tavroMaterial");
    EXPECT_EQ(cd.HInstance(), instance);
}

TEST_F(ClassDescTest, OwnsTheOneParameterBlockDescriptor) {
    EXPECT_EQ(cd.NumParamBlockDescs(), 1);
    EXPECT_EQ(cd.GetParamBlockDescByID(0), &tavroParamBlockDesc());
    EXPECT_EQ(tavroParamBlockDesc().ClassDescriptor(), &cd);
}

TEST_F(ClassDescTest, BrowserEntryIsTheSecondFaceOfTheSameObject) {
    IMaterialBrowserEntryInfo* entry = browserEntry(cd);
    ASSERT_NE(entry, nullptr);
    // The entry is the descriptor itself, seen through its IMaterialBrowserEntryInfo base, not a
    // separate object.
    EXPECT_EQ(entry, static_cast<IMaterialBrowserEntryInfo*>(&cd));
    EXPECT_EQ(entry->GetID(), IMATERIAL_BROWSER_ENTRY_INFO_INTERFACE);
    // The entry forwards interface queries to the descriptor.
    EXPECT_EQ(entry->GetInterface(IMATERIAL_BROWSER_ENTRY_INFO_INTERFACE), entry);
    EXPECT_FALSE(entry->IsStandaloneEntry());
    EXPECT_EQ(entry->GetEntryThumbnail(), nullptr);
    EXPECT_FALSE(entry->HasCustomThumbnail());
}

TEST_F(ClassDescTest, OtherInterfaceIdsGetTheHostsAnswer) {
    for (const Interface_ID id :
         {Interface_ID(0x5e19378b, 0), Interface_ID(1, 2), Interface_ID()}) {
        // Any other id falls through to the base ClassDesc::GetInterface, and must never yield the
        // browser entry.
        EXPECT_EQ(cd.GetInterface(id), cd.ClassDesc::GetInterface(id));
        EXPECT_NE(cd.GetInterface(id), static_cast<BaseInterface*>(browserEntry(cd)));
    }
}

TEST_F(ClassDescTest, EntryNameIsTheClassName) {
    IMaterialBrowserEntryInfo* entry = browserEntry(cd);
    const std::wstring className = cd.ClassName();
    EXPECT_EQ(std::wstring(entry->GetEntryName()), className);
    EXPECT_EQ(className, L"TavroMtl");
}

// The browser category differs from Category() ("Material editor"), and repeated calls return the
// same pointer, so the text is built once and kept.
TEST_F(ClassDescTest, CategoryIsOneTextOnEveryRequest) {
    IMaterialBrowserEntryInfo* entry = browserEntry(cd);
    const MCHAR* first = entry->GetEntryCategory();
    EXPECT_EQ(std::wstring(first), L"Materials\\Tavro");
    EXPECT_EQ(entry->GetEntryCategory(), first);
    EXPECT_EQ(std::wstring(entry->GetEntryCategory()), L"Materials\\Tavro");
}

TEST_F(ClassDescTest, CategoryBuiltOnceUnderConcurrentFirstRequests) {
    IMaterialBrowserEntryInfo* entry = browserEntry(cd);
    const MCHAR* seen[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&, i] { seen[i] = entry->GetEntryCategory(); });
    for (std::thread& t : threads) t.join();
    // All four callers, including those that raced on the first call, must receive one and the
    // same pointer.
    for (const MCHAR* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST_F(ClassDescTest, CreateMakesAMaterialWithItsBlock) {
    // Create(FALSE) builds a complete material with its parameter block at index 0; DeleteMe
    // releases it at the end.
    auto* mtl = static_cast<Animatable*>(cd.Create(FALSE));
    ASSERT_NE(mtl, nullptr);
    EXPECT_EQ(mtl->ClassID(), TAVROMTL_CLASS_ID);
    auto* tavro = static_cast<TavroMtl*>(static_cast<Mtl*>(mtl));
    EXPECT_NE(tavro->GetParamBlock(0), nullptr);
    tavro->DeleteMe();
}

TEST_F(ClassDescTest, CreateForLoadingMakesNoBlock) {
    // Create(TRUE) is the loading path: it leaves both the block and reference 13, the block's
    // refno, empty.
    auto* mtl =
        static_cast<TavroMtl*>(static_cast<Mtl*>(static_cast<Animatable*>(cd.Create(TRUE))));
    ASSERT_NE(mtl, nullptr);
    EXPECT_EQ(mtl->GetParamBlock(0), nullptr);
    EXPECT_EQ(mtl->GetReference(13), nullptr);
    mtl->DeleteMe();
}

TEST_F(ClassDescTest, CreateAnswersNullWhenTheAllocatorHasNothing) {
    // Makes the allocator fail from the first request. It is reset with -1 straight after Create,
    // so only that one call sees failures.
    hostAllocatorFailAfter(0);
    void* mtl = cd.Create(FALSE);
    hostAllocatorFailAfter(-1);
    EXPECT_EQ(mtl, nullptr);
}

TEST_F(ClassDescTest, NamesAreNullBeforeTheInstanceIsKnown) {
    // With no instance, names read from the string table are null. The instance is restored at the
    // end so later tests can load text again.
    setModuleInstance(nullptr);
    EXPECT_EQ(cd.ClassName(), nullptr);
    EXPECT_EQ(cd.Category(), nullptr);
    EXPECT_EQ(cd.HInstance(), nullptr);
    setModuleInstance(instance);
}
