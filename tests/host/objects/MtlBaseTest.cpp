/*
 * Tests the base material data that MtlBase saves and loads. The name and the G-buffer id travel
 * in nested chunks inside a parent chunk, with the name stored as a count of UTF-16 units followed
 * by those units. saveBase and loadBase wrap Save and Load in a 0x4000 chunk. Further tests cover
 * corrupt names, skipped unknown chunks, assignment, Mtl defaults, ConstantTexmap and
 * SplitFilename.
 */
#include <gtest/gtest.h>

#include "ChunkIO.h"
#include "ConstantTexmap.h"
#include "Mtl.h"
#include "tests/support/MemoryScene.h"
#include "tests/support/PlainMtl.h"
#include "tests/support/TestShadeContext.h"

namespace {

std::vector<BYTE> saveBase(MtlBase& m) {
    MemorySave save;
    // Save writes only sub-chunks, so the test supplies the surrounding chunk, and Load is called
    // with it already open.
    save.BeginChunk(0x4000);
    EXPECT_EQ(m.Save(&save), IO_OK);
    save.EndChunk();
    return save.bytes;
}

IOResult loadBase(MtlBase& m, std::vector<BYTE> bytes) {
    MemoryLoad load(std::move(bytes));
    EXPECT_EQ(load.OpenChunk(), IO_OK);
    const IOResult r = m.Load(&load);
    load.CloseChunk();
    return r;
}

TEST(MtlBase, BaseDataRoundTrips) {
    // The third name holds characters beyond ASCII, including one outside the 16-bit range that
    // needs a surrogate pair, so the round trip exercises UTF-16 conversion.
    const MSTR names[] = {L"", L"Brushed steel", L"Gr\u00fcn \U0001F600 \u6750\u8d28"};
    for (const MSTR& name : names) {
        PlainMtl a;
        a.SetName(name);
        a.SetGBufID(-7);
        PlainMtl b;
        EXPECT_EQ(loadBase(b, saveBase(a)), IO_OK);
        EXPECT_EQ(b.GetName(), name);
        EXPECT_EQ(b.GetGBufID(), -7);
    }
}

TEST(MtlBase, NameIsLengthPrefixedUtf16) {
    PlainMtl a;
    a.SetName(L"A\U0001F600");
    a.SetGBufID(2);
    // Each chunk header is a 2-byte id and a 4-byte length that counts only the payload. The name
    // chunk holds 4 count bytes plus 3 units of 2 bytes, 10 bytes in all, and the outer chunk 16 +
    // 10 = 26.
    const std::vector<BYTE> expected = {
        0x00, 0x40, 26,   0,    0,    0,                 // chunk 0x4000, 26 bytes
        0x01, 0x00, 10,   0,    0,    0,    3, 0, 0, 0,  // name: 3 UTF-16 units
        'A',  0,    0x3D, 0xD8, 0x00, 0xDE,              // 'A', surrogate pair
        0x02, 0x00, 4,    0,    0,    0,    2, 0, 0, 0,  // G-buffer id 2
    };
    EXPECT_EQ(saveBase(a), expected);
}

TEST(MtlBase, CorruptNamesAreRefused) {
    // Builds a parent chunk whose name chunk carries the given raw body, bypassing SetName.
    auto withName = [](std::vector<BYTE> body) {
        MemorySave save;
        save.BeginChunk(0x4000);
        save.BeginChunk(0x0001);
        ULONG n = 0;
        save.Write(body.data(), ULONG(body.size()), &n);
        save.EndChunk();
        save.EndChunk();
        return save.bytes;
    };
    const struct {
        const char* what;
        std::vector<BYTE> body;
    } cases[] = {
        {"count beyond the chunk", {5, 0, 0, 0, 'a', 0}},
        {"huge count", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"lone low surrogate", {1, 0, 0, 0, 0x00, 0xDC}},
        {"high surrogate at the end", {1, 0, 0, 0, 0x00, 0xD8}},
        {"truncated count", {1, 0}},
    };
    // Each body breaks one rule: a count larger than the bytes present, a count too large to
    // accept, an unpaired surrogate, or a count field shorter than 4 bytes. Every one must make
    // Load return IO_ERROR.
    for (const auto& c : cases) {
        PlainMtl m;
        m.SetName(L"kept");
        EXPECT_EQ(loadBase(m, withName(c.body)), IO_ERROR) << c.what;
    }
}

TEST(MtlBase, UnknownNestedChunksAreSkipped) {
    // An unknown chunk 0x0777 comes before the G-buffer chunk and must be skipped so that id 9 is
    // still read.
    MemorySave save;
    save.BeginChunk(0x4000);
    save.BeginChunk(0x0777);
    writeU32(&save, 123);
    save.EndChunk();
    save.BeginChunk(0x0002);
    writeI32(&save, 9);
    save.EndChunk();
    save.EndChunk();
    PlainMtl m;
    EXPECT_EQ(loadBase(m, save.bytes), IO_OK);
    EXPECT_EQ(m.GetGBufID(), 9);
}

TEST(MtlBase, AssignmentCopiesBaseData) {
    PlainMtl a, b;
    a.SetName(L"Source");
    a.SetGBufID(4);
    b = a;
    EXPECT_EQ(b.GetName(), L"Source");
    EXPECT_EQ(b.GetGBufID(), 4);
}

TEST(Mtl, Defaults) {
    PlainMtl m;
    EXPECT_FALSE(m.IsTransparent());
    EXPECT_EQ(m.GetSelfIllumColor(), Color(0, 0, 0));
    EXPECT_EQ(m.GetWireSize(), 1.0f);
    EXPECT_EQ(m.NumSubMtls(), 0);
    EXPECT_EQ(m.GetSubMtl(0), nullptr);
    EXPECT_EQ(m.GetSubMtlSlotName(0), L"");
    EXPECT_EQ(m.GetSubTexmapSlotName(0), L"");
    EXPECT_EQ(m.Requirements(0), 0u);
    EXPECT_EQ(m.SuperClassID(), MATERIAL_CLASS_ID);
    EXPECT_EQ(m.displacementValidity(5), FOREVER);
}

TEST(ConstantTexmap, AbilitiesAndValidity) {
    TestShadeContext sc;
    ConstantTexmap map(AColor(0.3f, 0.6f, 0.9f, 1.0f));
    EXPECT_EQ(map.SuperClassID(), TEXMAP_CLASS_ID);
    EXPECT_EQ(map.EvalColor(sc), AColor(0.3f, 0.6f, 0.9f, 1.0f));
    // (0.3 + 0.6 + 0.9) / 3 = 0.6, until SetMono replaces it.
    EXPECT_FLOAT_EQ(map.EvalMono(sc), 0.6f) << "the host's default: average of r, g, b";
    map.SetMono(0.25f);
    EXPECT_FLOAT_EQ(map.EvalMono(sc), 0.25f);
    map.SetNormalPerturb({0.1f, 0, 0});
    EXPECT_EQ(map.EvalNormalPerturb(sc), Point3(0.1f, 0, 0));

    MSTR name;
    map.GetClassName(name);
    EXPECT_EQ(name, L"ConstantTexmap");
    map.SetClassName(L"Normal Bump");
    map.GetClassName(name);
    EXPECT_EQ(name, L"Normal Bump");

    // Update narrows the caller's interval to its overlap with the map's validity: 0..50 against
    // 10..100 gives 10..50.
    map.SetValidity(Interval(0, 50));
    Interval valid(10, 100);
    map.Update(20, valid);
    EXPECT_EQ(valid, Interval(10, 50));
    EXPECT_EQ(map.UpdateCount(), 1);
    EXPECT_EQ(map.LastUpdateTime(), 20);
}

// The extension starts at the last dot of the final name, either slash ends the folder part (see
// the dir.v2 and mixed cases), and the folder part keeps its trailing separator.
TEST(SplitFilename, Parts) {
    const struct {
        const wchar_t* full;
        const wchar_t *path, *file, *ext;
    } cases[] = {
        {L"c:\\maps\\wood.png", L"c:\\maps\\", L"wood", L".png"},
        {L"/home/u/tex/brick.tiled.jpg", L"/home/u/tex/", L"brick.tiled", L".jpg"},
        {L"mixed/dir\\name", L"mixed/dir\\", L"name", L""},
        {L"c:\\dir.v2\\noext", L"c:\\dir.v2\\", L"noext", L""},
        {L"plain.hdr", L"", L"plain", L".hdr"},
        {L"", L"", L"", L""},
        {L"dir/", L"dir/", L"", L""},
    };
    for (const auto& c : cases) {
        MSTR path, file, ext;
        SplitFilename(c.full, &path, &file, &ext);
        EXPECT_EQ(path, c.path) << c.full;
        EXPECT_EQ(file, c.file) << c.full;
        EXPECT_EQ(ext, c.ext) << c.full;
    }
    MSTR file;
    // A null output is skipped, so a caller can ask for only the parts it needs.
    SplitFilename(L"a/b.c", nullptr, &file, nullptr);
    EXPECT_EQ(file, L"b");
}

}  // namespace
