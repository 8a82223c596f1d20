/*
 * Checks the module's entry points. DllMain records the instance handle only on process attach,
 * and the Lib* exports describe exactly one class whose descriptor is tavroClassDesc().
 * hostVersionForSdk knows five SDK years, and a new VertexNormalsControl starts enabled with no
 * callbacks. attachModule() runs first where text is read, since LibDescription comes from the
 * module's string table.
 */
#include <gtest/gtest.h>

#include <string>

#include "VertexNormals.h"
#include "plugin/HostVersion.h"
#include "plugin/TavroClassDesc.h"
#include "resources/ModuleInstance.h"
#include "tests/plugin/AttachedModule.h"

TEST(DllMain, RecordsTheInstanceOnProcessAttachOnly) {
    const HINSTANCE instance = attachModule();
    int other;
    // The address of a local gives a handle distinct from the real instance, so any overwrite by a
    // non-attach reason would show in moduleInstance().
    HINSTANCE otherHandle = reinterpret_cast<HINSTANCE>(&other);
    // Reason 7 is not one of the named codes, so an unknown reason is covered too; every call must
    // still answer TRUE.
    for (DWORD reason : {DLL_PROCESS_DETACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DWORD{7}}) {
        EXPECT_EQ(DllMain(otherHandle, reason, nullptr), TRUE) << reason;
        EXPECT_EQ(moduleInstance(), instance) << reason;
    }
    EXPECT_EQ(DllMain(instance, DLL_PROCESS_ATTACH, nullptr), TRUE);
    EXPECT_EQ(moduleInstance(), instance);
}

TEST(Exports, DescribeOneClass) {
    attachModule();
    ASSERT_NE(LibDescription(), nullptr);
    EXPECT_EQ(std::wstring(LibDescription()), L"Tavro renderer material editor");
    EXPECT_EQ(LibNumberClasses(), 1);
    EXPECT_EQ(LibInitialize(), TRUE);
    EXPECT_EQ(LibShutdown(), TRUE);
}

TEST(Exports, ClassDescriptorOnlyForIndexZero) {
    ClassDesc* first = LibClassDesc(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LibClassDesc(0), first);
    EXPECT_EQ(first, static_cast<ClassDesc*>(&tavroClassDesc()));
    for (int i : {1, -1, 2, 1000}) EXPECT_EQ(LibClassDesc(i), nullptr) << i;
}

TEST(HostVersion, FiveSdksAndNoOther) {
    struct Row {
        int sdk;
        ULONG value;
        ULONG release, api;
    };
    // Each value packs the release number in the top 16 bits and the API number in bits 8 to 15,
    // with a zero low byte. For example, 0x4A383000 gives 0x4A38 = 19000 and 0x30 = 48.
    const Row rows[] = {
        {2017, 0x4A383000, 19000, 48}, {2018, 0x4E203200, 20000, 50}, {2019, 0x52083400, 21000, 52},
        {2020, 0x55F03700, 22000, 55}, {2021, 0x59D83900, 23000, 57},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(hostVersionForSdk(r.sdk), r.value) << r.sdk;
        EXPECT_EQ(r.value >> 16, r.release);
        EXPECT_EQ((r.value >> 8) & 0xFF, r.api);
        EXPECT_EQ(r.value & 0xFF, 0u);
    }
    // Years outside 2017 to 2021, and 0, answer 0.
    for (int sdk : {2016, 2022, 0}) EXPECT_EQ(hostVersionForSdk(sdk), 0u) << sdk;
}

TEST(VertexNormalsControl, StartsEnabledWithNoCallbacks) {
    const VertexNormalsControl control;
    EXPECT_TRUE(control.enabled);
    EXPECT_TRUE(control.callbacks.empty());
}
