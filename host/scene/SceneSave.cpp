// Writing scenes: objects numbered from the roots, their classes tabled, each object's
// references by number and its own data, all into memory; then the bytes go to disk
// through writeFileReplacing.
#include <cstring>
#include <map>
#include <utility>

#include "ChunkIO.h"
#include "ClassDesc2.h"
#include "ClassDirectory.h"
#include "SceneFile.h"
#include "SceneFormat.h"
#include "StringConv.h"

namespace {

using namespace scenefmt;

// The host's ISave: chunks framed in a growing buffer, each length filled in at its end.
class SceneWriter : public ISave {
public:
    explicit SceneWriter(std::vector<BYTE>& out) : out_(out) {}

    void BeginChunk(USHORT id) override {
        // The header is the id, low byte first, then a four-byte length that stays zero until
        // EndChunk fills it in.
        const BYTE header[kChunkHeaderSize] = {BYTE(id), BYTE(id >> 8), 0, 0, 0, 0};
        if (!append(header, sizeof header)) return;
        // This records where the length field starts, which is the last four bytes just appended.
        // For example, if the buffer held 10 bytes, it now holds 16 and the field starts at 12.
        // When the append fails nothing is recorded, but by then the writer has already failed.
        open_.push_back(out_.size() - 4);
    }

    void EndChunk() override {
        // fail keeps only the first error, so a stray EndChunk after an earlier failure does not
        // hide the real cause.
        if (open_.empty()) return fail("a chunk was ended that was never begun");
        const std::size_t at = open_.back();
        open_.pop_back();
        // The length counts every byte after the length field, nested chunk headers included.
        // Continuing the example, with the field at 12 and 8 more bytes written, the size is 24
        // and the length is 24 - 16 = 8.
        const std::size_t length = out_.size() - (at + 4);
        for (int i = 0; i < 4; ++i) out_[at + std::size_t(i)] = BYTE(length >> (8 * i));
    }

    IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override {
        // nwrit is cleared first, so a refused write reports zero bytes written.
        if (nwrit) *nwrit = 0;
        if (!append(buf, nbytes)) return IO_ERROR;
        if (nwrit) *nwrit = nbytes;
        return IO_OK;
    }

    // saveSceneToBytes compares this before and after an object's Save to catch chunks the object
    // left open or closed too often.
    std::size_t depth() const { return open_.size(); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Once error_ is set, append refuses every later write, so the buffer stops growing at the
    // first failure.
    void fail(const std::string& what) {
        if (error_.empty()) error_ = what;
    }

private:
    bool append(const void* p, std::size_t n) {
        if (failed()) return false;
        // The limit is tested as a subtraction so that adding n cannot overflow. This relies on
        // the buffer never exceeding the limit, which each append keeps true.
        if (n > kMaxFileBytes - out_.size()) {
            fail("the scene is larger than the format's limit of " + std::to_string(kMaxFileBytes) +
                 " bytes");
            return false;
        }
        const auto* bytes = static_cast<const BYTE*>(p);
        out_.insert(out_.end(), bytes, bytes + n);
        return true;
    }

    std::vector<BYTE>& out_;
    std::vector<std::size_t> open_;  // positions of the length fields of open chunks
    std::string error_;
};

// Reference r as the host recorded it when the maker keeps nothing there itself (a maker may
// decline to keep a target it cannot use, as a material declines an older block until the
// post-load conversion replaces it).
ReferenceTarget* referenceOf(ReferenceTarget* obj, int r) {
    // The maker's own reference wins, and the host's record is used only when the maker keeps null
    // in that slot.
    ReferenceTarget* t = obj->GetReference(r);
    return t ? t : obj->HostHeldReference(r);
}

std::string className(ReferenceTarget* obj) {
    MSTR name;
    obj->GetClassName(name, false);
    // An empty name is replaced so that error messages still say something.
    return name.empty() ? std::string("unnamed class") : toUtf8(name);
}

// Every object reachable from the roots, each once, numbered in the order first met.
std::vector<ReferenceTarget*> numberObjects(Scene& scene,
                                            std::map<ReferenceTarget*, std::uint32_t>& index) {
    std::vector<ReferenceTarget*> order;
    std::vector<ReferenceTarget*> pending;
    // Roots are pushed in reverse, and references likewise at the end of the loop, so the stack
    // numbers objects depth-first with root 0 first. For example, roots A and B, where A refers to
    // C, give A=0, C=1, B=2.
    for (int i = scene.Count() - 1; i >= 0; --i) pending.push_back(scene.Object(i));
    while (!pending.empty()) {
        ReferenceTarget* obj = pending.back();
        pending.pop_back();
        // Null slots are skipped, and so are objects already numbered, so shared targets and
        // cycles are numbered once and the walk ends.
        if (!obj || index.count(obj)) continue;
        index[obj] = std::uint32_t(order.size());
        order.push_back(obj);
        for (int r = obj->NumRefs() - 1; r >= 0; --r) pending.push_back(referenceOf(obj, r));
    }
    return order;
}

// The defaulted comparison orders keys by super class, then part a, then part b, which is what the
// map needs.
struct ClassKey {
    SClass_ID super;
    ULONG a, b;
    auto operator<=>(const ClassKey&) const = default;
};

}  // namespace

bool saveSceneToBytes(Scene& scene, std::vector<BYTE>& out, std::string& error) {
    // The output is cleared first, so every failure returns an empty buffer.
    out.clear();
    std::map<ReferenceTarget*, std::uint32_t> index;
    const std::vector<ReferenceTarget*> objects = numberObjects(scene, index);
    if (objects.size() > kMaxObjects) {
        error = "the scene has " + std::to_string(objects.size()) + " objects, more than the " +
                std::to_string(kMaxObjects) + " a file may hold";
        return false;
    }

    std::map<ClassKey, std::uint32_t> classIndex;
    std::vector<ClassKey> classes;
    std::vector<std::uint32_t> objectClass;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ReferenceTarget* obj = objects[i];
        const Class_ID cid = obj->ClassID();
        const ClassKey key{obj->SuperClassID(), cid.PartA(), cid.PartB()};
        // Saving what no loader could create again would lose the object silently.
        if (!FindClassDesc(key.super, cid)) {
            error = "object " + std::to_string(i) + " (" + className(obj) +
                    ") is of a class that is not in the class directory";
            return false;
        }
        // Classes get numbers in the order first met, each distinct key once. Objects store that
        // number rather than the full key.
        auto [it, added] = classIndex.try_emplace(key, std::uint32_t(classes.size()));
        if (added) classes.push_back(key);
        objectClass.push_back(it->second);
    }

    // The magic and version sit outside any chunk, ahead of the writer's first chunk, but they
    // still count toward the size limit.
    out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
    SceneWriter w(out);
    writeU32(&w, kSceneFormatVersion);

    // The class table holds the count, then three u32 values per class: super class, part a, part
    // b.
    w.BeginChunk(kClassTable);
    writeU32(&w, std::uint32_t(classes.size()));
    for (const ClassKey& c : classes) {
        writeU32(&w, c.super);
        writeU32(&w, c.a);
        writeU32(&w, c.b);
    }
    w.EndChunk();

    w.BeginChunk(kObjects);
    // Writing stops at the first failure, since nothing more could be kept.
    for (std::size_t i = 0; i < objects.size() && !w.failed(); ++i) {
        ReferenceTarget* obj = objects[i];
        w.BeginChunk(kObject);
        w.BeginChunk(kObjectHeader);
        writeU32(&w, objectClass[i]);
        const int nrefs = obj->NumRefs();
        writeU32(&w, std::uint32_t(nrefs));
        for (int r = 0; r < nrefs; ++r) {
            ReferenceTarget* target = referenceOf(obj, r);
            // A null reference is written as -1. Any other target is written as the number
            // numberObjects gave it.
            writeI32(&w, target ? std::int32_t(index.at(target)) : -1);
        }
        w.EndChunk();
        w.BeginChunk(kObjectData);
        // The depth is taken after kObjectData opens, so the object must close every chunk it
        // opens itself.
        const std::size_t depth = w.depth();
        const IOResult saved = obj->Save(&w);
        const std::string what = "object " + std::to_string(i) + " (" + className(obj) + ")";
        if (saved != IO_OK)
            w.fail(what + " could not save its data (result " + std::to_string(saved) + ")");
        if (w.depth() != depth) w.fail(what + " left its chunks unbalanced");
        w.EndChunk();
        w.EndChunk();
    }
    w.EndChunk();

    // Roots are written in scene order as a count and then their object numbers, with null roots
    // left out.
    w.BeginChunk(kRoots);
    std::vector<std::uint32_t> roots;
    for (int i = 0; i < scene.Count(); ++i)
        if (ReferenceTarget* obj = scene.Object(i)) roots.push_back(index.at(obj));
    writeU32(&w, std::uint32_t(roots.size()));
    for (std::uint32_t r : roots) writeU32(&w, r);
    w.EndChunk();

    // Any failure, including the size limit, discards all the bytes and returns only the first
    // error.
    if (w.failed()) {
        error = w.error();
        out.clear();
        return false;
    }
    return true;
}

bool saveScene(Scene& scene, const std::string& path, std::string& error,
               const FileWriteFaults& faults) {
    std::vector<BYTE> bytes;
    // The path is prefixed to the error. The file is written through writeFileReplacing, with
    // faults passed along, only when the whole scene serialized.
    if (!saveSceneToBytes(scene, bytes, error)) {
        error = path + ": not saved: " + error;
        return false;
    }
    return writeFileReplacing(path, bytes, error, faults);
}
