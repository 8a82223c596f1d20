// Reading scenes. The container is checked whole before any object exists: preamble, every
// chunk length against its parent, counts against their caps, class identities against the
// class directory, reference indices against the objects, the reference graph for cycles,
// depth and unreachable objects. Only then are objects created and their data read, each
// confined to its own data chunk; references are linked and the post-load callbacks run last.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "ChunkIO.h"
#include "ClassDesc2.h"
#include "ClassDirectory.h"
#include "FileRead.h"
#include "ParamBlock2.h"
#include "ParamBlockLegacy.h"
#include "SceneFile.h"
#include "SceneFormat.h"
#include "StringConv.h"
#include "Texmap.h"

namespace {

using namespace scenefmt;

// Formats class ids for messages in upper-case hex, e.g. 255 as "0xFF".
std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

std::string chunkName(USHORT id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(id));
    return buf;
}

// A failure with the byte offset it concerns.
struct LoadFailure {
    // Absolute byte position in the file, as used in the "byte <offset>" of the message.
    std::size_t offset;
    std::string what;
};

// The host's ILoad over a byte range of the file: chunks are opened and read within the
// range only, and the first problem met is kept with its offset.
class SceneReader : public ILoad {
public:
    // The span does not own the bytes; they must outlive the reader.
    explicit SceneReader(std::span<const BYTE> file) : file_(file) {}

    // Confines reading to [begin, end) of the file, with no chunk open.
    void setRegion(std::size_t begin, std::size_t end) {
        // One base frame with id 0 stands for the region itself. The problem is cleared so that a
        // failure recorded in one object's region is not reported for the next.
        frames_.assign(1, Frame{begin, end, begin, 0});
        problem_.reset();
    }

    // Reads a chunk header at the parent's cursor and moves that cursor past the whole chunk
    // before pushing it. CloseChunk then only pops, and any payload left unread is skipped.
    IOResult OpenChunk() override {
        Frame& parent = frames_.back();
        if (parent.cursor == parent.end) return IO_END;
        const std::size_t at = parent.cursor;
        const std::size_t left = parent.end - at;
        if (left < kChunkHeaderSize)
            return fail(at, "a chunk header needs 6 bytes, but only " + std::to_string(left) +
                                " remain in the enclosing " + enclosing());
        // The base frame counts as one, so at most kMaxChunkDepth chunks can be open at once.
        if (frames_.size() > std::size_t(kMaxChunkDepth))
            return fail(at, "chunks nest deeper than " + std::to_string(kMaxChunkDepth));
        // Id and length are little-endian, built byte by byte.
        const USHORT id = USHORT(file_[at] | file_[at + 1] << 8);
        const std::size_t length = std::size_t(file_[at + 2]) | std::size_t(file_[at + 3]) << 8 |
                                   std::size_t(file_[at + 4]) << 16 |
                                   std::size_t(file_[at + 5]) << 24;
        // Compared against what is left rather than adding to `at`, so a huge length cannot wrap.
        // With 20 bytes left, a length of 14 fits and 15 fails.
        if (length > left - kChunkHeaderSize)
            return fail(at, "chunk " + chunkName(id) + " claims " + std::to_string(length) +
                                " bytes, but only " + std::to_string(left - kChunkHeaderSize) +
                                " remain in the enclosing " + enclosing());
        const std::size_t begin = at + kChunkHeaderSize;
        parent.cursor = begin + length;
        frames_.push_back(Frame{begin, begin + length, begin, id});
        return IO_OK;
    }

    // The base region reports id 0.
    USHORT CurChunkID() override { return frames_.size() > 1 ? frames_.back().id : 0; }

    IOResult CloseChunk() override {
        // The base region is never popped.
        if (frames_.size() <= 1) return IO_ERROR;
        frames_.pop_back();
        return IO_OK;
    }

    IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override {
        if (nread) *nread = 0;
        Frame& f = frames_.back();
        const std::size_t left = f.end - f.cursor;
        // An overlong read fails before copying anything and leaves *nread at 0.
        if (nbytes > left)
            return fail(f.cursor, "a read of " + std::to_string(nbytes) + " bytes runs past the " +
                                      enclosing() + ", which has " + std::to_string(left) +
                                      " left");
        if (nbytes > 0) std::memcpy(buf, file_.data() + f.cursor, nbytes);
        f.cursor += nbytes;
        if (nread) *nread = nbytes;
        return IO_OK;
    }

    void RegisterPostLoadCallback(PostLoadCallback* cb) override {
        // One reader serves every object's Load, so callbacks from all objects gather here; the
        // Loader runs or deletes them.
        if (cb) callbacks.push_back(cb);
    }

    // Where the next chunk or read begins.
    std::size_t offset() const { return frames_.back().cursor; }
    std::size_t chunkEnd() const { return frames_.back().end; }
    std::size_t chunkSize() const { return frames_.back().end - frames_.back().begin; }

    // Only the first problem is kept, so a caller's later, vaguer failure cannot hide the specific
    // one.
    IOResult fail(std::size_t at, const std::string& what) {
        if (!problem_) problem_ = LoadFailure{at, what};
        return IO_ERROR;
    }
    // Records the problem at the current cursor of the innermost open chunk or region.
    void note(const std::string& what) { fail(offset(), what); }
    const std::optional<LoadFailure>& problem() const { return problem_; }

    std::vector<PostLoadCallback*> callbacks;

private:
    struct Frame {
        std::size_t begin, end, cursor;
        USHORT id;
    };

    std::string enclosing() const {
        // Used in messages to name the chunk or region a length overruns.
        return frames_.size() > 1 ? "chunk " + chunkName(frames_.back().id) : "region";
    }

    std::span<const BYTE> file_;
    std::vector<Frame> frames_;
    std::optional<LoadFailure> problem_;
};

// One object as the container describes it.
struct ObjectEntry {
    std::size_t offset = 0;  // of its 0x0210 chunk
    std::uint32_t classIndex = 0;
    // One entry per reference slot; -1 means no target. After readObjects, every other value is a
    // valid object index.
    std::vector<std::int32_t> refs;
    // Payload range of the object's 0x0212 chunk, read only in loadObjects.
    std::size_t dataBegin = 0, dataEnd = 0;
    // Set when each chunk is met, so that a second header or data chunk is refused.
    bool hasHeader = false, hasData = false;
};

struct ClassEntry {
    SClass_ID super;
    Class_ID id;
    // Found in the class directory while the table is read; an entry is stored only when it is
    // found.
    ClassDesc* cd;
};

struct Layout {
    std::vector<ClassEntry> classes;
    std::vector<ObjectEntry> objects;
    std::vector<std::uint32_t> roots;
};

// Carries nothing: fail() stores the text in message_ before throwing.
class Failed {};  // thrown inside this file only, once the failure is recorded

class Loader {
public:
    Loader(std::span<const BYTE> bytes, const std::string& name)
        : bytes_(bytes), name_(name), reader_(bytes) {}

    // Every check on the container runs before any object is created, and the file's references
    // are linked only in finish, after all checks have passed.
    std::unique_ptr<Scene> run(std::string& error) {
        std::vector<ReferenceTarget*> created;
        try {
            checkPreamble();
            readLayout();
            checkGraph();
            created = createObjects();
            loadObjects(created);
            checkReferenceKinds(created);
        } catch (const Failed&) {
            error = message_;
            // Callbacks registered by the Loads so far are deleted without being run.
            for (PostLoadCallback* cb : reader_.callbacks) cb->DeleteThis();
            for (ReferenceTarget* obj : created)
                if (obj) obj->DeleteThis();
            return nullptr;
        }
        return finish(created);
    }

private:
    // Builds "<name>: byte <offset>: <what>" and unwinds to run().
    [[noreturn]] void fail(std::size_t offset, const std::string& what) {
        message_ = name_ + ": byte " + std::to_string(offset) + ": " + what;
        throw Failed();
    }

    // The reader's recorded problem is preferred, since it names the exact chunk and offset; the
    // fallback covers results with no recorded problem.
    [[noreturn]] void failFromReader(const std::string& fallbackWhat) {
        if (const auto& p = reader_.problem()) fail(p->offset, p->what);
        fail(reader_.offset(), fallbackWhat);
    }

    std::uint32_t u32(const char* what) {
        std::uint32_t v = 0;
        // The reader enforces chunk bounds, so a short chunk fails here with the reader's message.
        if (readU32(&reader_, v) != IO_OK) failFromReader(std::string("cannot read ") + what);
        return v;
    }

    // The next chunk at the current level; false at the end of the level.
    bool next() {
        const IOResult r = reader_.OpenChunk();
        // IO_END means the cursor reached the end of the current chunk or region.
        if (r == IO_END) return false;
        if (r != IO_OK) failFromReader("unreadable chunk");
        return true;
    }

    // Fails unless the open chunk is exactly `expected` bytes long.
    void expectSize(std::size_t expected, const std::string& what) {
        // Extra and missing bytes both fail: a class table of 2 classes must be exactly 4 + 2*12 =
        // 28 bytes.
        if (reader_.chunkSize() != expected)
            fail(reader_.offset(), what + " needs " + std::to_string(expected) +
                                       " bytes, but its chunk holds " +
                                       std::to_string(reader_.chunkSize()));
    }

    void checkPreamble() {
        if (bytes_.size() < kPreambleSize)
            fail(0, "the file is " + std::to_string(bytes_.size()) +
                        " bytes long, too short for a scene file's " +
                        std::to_string(kPreambleSize) + "-byte preamble");
        // Larger files are refused before anything else is read.
        if (bytes_.size() > kMaxFileBytes)
            fail(0, "the file is larger than the format's limit of " +
                        std::to_string(kMaxFileBytes) + " bytes");
        // The size check above guarantees at least 12 bytes, so bytes 0 to 11 exist.
        if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes_.begin()))
            fail(0, "not a scene file (it does not begin with \"TAVROSCN\")");
        const std::uint32_t version = std::uint32_t(bytes_[8]) | std::uint32_t(bytes_[9]) << 8 |
                                      std::uint32_t(bytes_[10]) << 16 |
                                      std::uint32_t(bytes_[11]) << 24;
        if (version > kSceneFormatVersion)
            fail(8, "the file is in format version " + std::to_string(version) +
                        ", written by a newer program; this program reads versions up to " +
                        std::to_string(kSceneFormatVersion));
        if (version == 0) fail(8, "format version 0 does not exist");
        // Chunks begin after the 12-byte preamble and run to the end of the file.
        reader_.setRegion(kPreambleSize, bytes_.size());
    }

    void readLayout() {
        // The stage allows each top-level chunk once and only in the order classes, objects,
        // roots.
        enum Stage { kNone, kHaveClasses, kHaveObjects, kHaveRoots } stage = kNone;
        while (next()) {
            // The reader's offset is already past the header, so stepping back 6 bytes gives the
            // chunk's own start.
            const std::size_t at = reader_.offset() - kChunkHeaderSize;
            switch (reader_.CurChunkID()) {
                case kClassTable:
                    if (stage != kNone) fail(at, "a second class table, or one out of order");
                    readClasses();
                    stage = kHaveClasses;
                    break;
                case kObjects:
                    if (stage != kHaveClasses) fail(at, "objects before the class table, or twice");
                    readObjects();
                    stage = kHaveObjects;
                    break;
                case kRoots:
                    if (stage != kHaveObjects) fail(at, "roots before the objects, or twice");
                    readRoots();
                    stage = kHaveRoots;
                    break;
                default:
                    // An unknown chunk is left unread; OpenChunk already moved the cursor past it.
                    break;  // a later format's addition
            }
            // Pops the chunk however much of its payload was read.
            reader_.CloseChunk();
        }
        // A missing chunk is reported at the file's end.
        if (stage != kHaveRoots)
            fail(bytes_.size(),
                 std::string("the file ends without its ") + (stage == kNone ? "class table"
                                                              : stage == kHaveClasses ? "objects"
                                                                                      : "roots"));
    }

    void readClasses() {
        const std::size_t at = reader_.offset();
        const std::uint32_t count = u32("the number of classes");
        // The cap is checked before the size, so 4 + count*12 stays small.
        if (count > kMaxClasses)
            fail(at, "the class table lists " + std::to_string(count) + " classes, more than " +
                         std::to_string(kMaxClasses));
        // For example, 3 classes need 4 + 3*12 = 40 bytes.
        expectSize(4 + std::size_t(count) * 12,
                   "a class table of " + std::to_string(count) + " classes");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t entry = reader_.offset();
            const SClass_ID super = u32("a super class");
            const std::uint32_t a = u32("a class id");
            const std::uint32_t b = u32("a class id");
            // An unknown class fails here, before any object exists.
            ClassDesc* cd = FindClassDesc(super, Class_ID(a, b));
            if (!cd)
                fail(entry, "class " + std::to_string(i) + " (super class " + hex(super) +
                                ", class id " + hex(a) + ", " + hex(b) +
                                ") is not known to this host; is its module loaded?");
            layout_.classes.push_back({super, Class_ID(a, b), cd});
        }
    }

    void readObjects() {
        while (next()) {
            const std::size_t at = reader_.offset() - kChunkHeaderSize;
            // Other chunk ids inside the objects chunk are skipped.
            if (reader_.CurChunkID() == kObject) {
                if (layout_.objects.size() >= kMaxObjects)
                    fail(at, "more than " + std::to_string(kMaxObjects) + " objects");
                layout_.objects.push_back(readObject(at));
            }
            reader_.CloseChunk();
        }
        // Indices can be checked once the number of objects is known.
        const auto count = std::int64_t(layout_.objects.size());
        for (std::size_t i = 0; i < layout_.objects.size(); ++i) {
            const ObjectEntry& e = layout_.objects[i];
            for (std::size_t r = 0; r < e.refs.size(); ++r)
                if (e.refs[r] < -1 || e.refs[r] >= count)
                    fail(e.offset, "object " + std::to_string(i) + " refers through reference " +
                                       std::to_string(r) + " to object " +
                                       std::to_string(e.refs[r]) + ", but the file holds " +
                                       std::to_string(count) + " objects");
        }
    }

    ObjectEntry readObject(std::size_t at) {
        ObjectEntry e;
        e.offset = at;
        // The object's index is the count of objects read before it.
        const std::string which = "object " + std::to_string(layout_.objects.size());
        while (next()) {
            const std::size_t chunkAt = reader_.offset() - kChunkHeaderSize;
            switch (reader_.CurChunkID()) {
                case kObjectHeader: {
                    if (e.hasHeader) fail(chunkAt, which + " has two headers");
                    e.hasHeader = true;
                    const std::size_t classAt = reader_.offset();
                    // The class table is always read by now, since the stage order puts objects
                    // after it.
                    e.classIndex = u32("a class index");
                    if (e.classIndex >= layout_.classes.size())
                        fail(classAt, which + " is of class " + std::to_string(e.classIndex) +
                                          ", but the class table lists " +
                                          std::to_string(layout_.classes.size()));
                    const std::size_t countAt = reader_.offset();
                    const std::uint32_t n = u32("a reference count");
                    if (n > kMaxReferences)
                        fail(countAt, which + " claims " + std::to_string(n) +
                                          " references, more than " +
                                          std::to_string(kMaxReferences));
                    // 8 bytes for class index and count, then 4 per reference: 14 references need
                    // 64 bytes.
                    expectSize(8 + std::size_t(n) * 4,
                               "the header of an object with " + std::to_string(n) + " references");
                    e.refs.resize(n);
                    // Values are read as u32 and reinterpreted, so 0xFFFFFFFF becomes -1.
                    for (std::int32_t& r : e.refs) r = std::int32_t(u32("a reference"));
                    break;
                }
                case kObjectData:
                    if (e.hasData) fail(chunkAt, which + " has two data chunks");
                    e.hasData = true;
                    // Only the range is kept; the object's own Load reads it later.
                    e.dataBegin = reader_.offset();
                    e.dataEnd = reader_.chunkEnd();
                    break;
                default:
                    break;
            }
            reader_.CloseChunk();
        }
        if (!e.hasHeader) fail(at, which + " has no header chunk");
        if (!e.hasData) fail(at, which + " has no data chunk");
        return e;
    }

    void readRoots() {
        const std::size_t at = reader_.offset();
        const std::uint32_t count = u32("the number of roots");
        // A count above the number of objects fails before the chunk size is checked, bounding 4 +
        // count*4.
        if (count > layout_.objects.size())
            fail(at, "the scene lists " + std::to_string(count) +
                         " top-level objects, but the "
                         "file holds " +
                         std::to_string(layout_.objects.size()) + " objects");
        expectSize(4 + std::size_t(count) * 4, "a list of " + std::to_string(count) + " roots");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t entry = reader_.offset();
            const std::uint32_t r = u32("a root");
            // Root indices are checked one by one; duplicates are not refused here.
            if (r >= layout_.objects.size())
                fail(entry, "top-level object " + std::to_string(i) + " is object " +
                                std::to_string(r) + ", but the file holds " +
                                std::to_string(layout_.objects.size()) + " objects");
            layout_.roots.push_back(r);
        }
    }

    // No cycles, no chain deeper than the cap, nothing unreachable from the roots. Iterative,
    // so a hostile graph cannot exhaust the stack.
    void checkGraph() {
        // A depth-first walk from each root with an explicit path. A target found on the path
        // means a cycle. Finished objects only pass their height up and are not walked again.
        const std::size_t n = layout_.objects.size();
        enum : BYTE { kUnseen, kOnPath, kDone };
        std::vector<BYTE> state(n, kUnseen);
        // For example, an object referring only to a leaf has height 1.
        std::vector<int> height(n, 0);  // longest chain of references below an object
        struct Step {
            std::uint32_t object;
            std::size_t nextRef;
        };
        std::vector<Step> path;
        for (std::uint32_t root : layout_.roots) {
            // An object finished under an earlier root is not walked again.
            if (state[root] == kDone) continue;
            path.push_back({root, 0});
            state[root] = kOnPath;
            while (!path.empty()) {
                Step& s = path.back();
                const ObjectEntry& e = layout_.objects[s.object];
                // All references visited: the object is finished and its parent's height becomes
                // at least its own plus 1.
                if (s.nextRef == e.refs.size()) {
                    state[s.object] = kDone;
                    const int h = height[s.object];
                    path.pop_back();
                    if (!path.empty())
                        height[path.back().object] = std::max(height[path.back().object], h + 1);
                    continue;
                }
                // nextRef is advanced before the push, so when the parent is back on top it
                // resumes with its next reference.
                const std::int32_t t = e.refs[s.nextRef++];
                if (t < 0) continue;
                const auto target = std::uint32_t(t);
                if (state[target] == kOnPath)
                    fail(e.offset, "object " + std::to_string(s.object) + " refers to object " +
                                       std::to_string(target) +
                                       ", which refers back to it: references form a cycle");
                if (state[target] == kDone) {
                    height[s.object] = std::max(height[s.object], height[target] + 1);
                    continue;
                }
                // The path holds the root down to the current object, so it never exceeds
                // kMaxReferenceDepth entries.
                if (int(path.size()) >= kMaxReferenceDepth)
                    fail(e.offset, "references nest deeper than " +
                                       std::to_string(kMaxReferenceDepth) + " objects");
                state[target] = kOnPath;
                path.push_back({target, 0});
            }
            // Catches chains that run through objects finished under an earlier root, which the
            // path check never sees. If B already has height 255, a root referring to B reaches
            // 256 and fails.
            if (height[root] >= kMaxReferenceDepth)
                fail(layout_.objects[root].offset, "references nest deeper than " +
                                                       std::to_string(kMaxReferenceDepth) +
                                                       " objects");
        }
        // Any object not finished by the walks is unreachable from every root.
        for (std::size_t i = 0; i < n; ++i)
            if (state[i] != kDone)
                fail(layout_.objects[i].offset,
                     "object " + std::to_string(i) +
                         " is not reached from any top-level object of the scene");
    }

    std::string describe(std::size_t i) const {
        const ObjectEntry& e = layout_.objects[i];
        const ClassDesc* cd = layout_.classes[e.classIndex].cd;
        // ClassName is called through a non-const pointer; a null name prints as "?".
        const MCHAR* cls = const_cast<ClassDesc*>(cd)->ClassName();
        return "object " + std::to_string(i) + " (" + (cls ? toUtf8(cls) : std::string("?")) + ")";
    }

    std::vector<ReferenceTarget*> createObjects() {
        std::vector<ReferenceTarget*> created(layout_.objects.size(), nullptr);
        for (std::size_t i = 0; i < created.size(); ++i) {
            const ObjectEntry& e = layout_.objects[i];
            const ClassEntry& c = layout_.classes[e.classIndex];
            // TRUE is the loading flag that SceneFile.h describes.
            auto* obj = static_cast<ReferenceTarget*>(c.cd->Create(TRUE));
            if (!obj) fail(e.offset, describe(i) + " could not be created");
            // Stored before the class check, so run() deletes it if that check fails.
            created[i] = obj;
            // Both the super class and the class id must match the table entry that chose the
            // descriptor.
            if (obj->SuperClassID() != c.super || !(obj->ClassID() == c.id))
                fail(e.offset, describe(i) +
                                   ": its class descriptor made an object of another "
                                   "class");
        }
        return created;
    }

    void loadObjects(const std::vector<ReferenceTarget*>& created) {
        for (std::size_t i = 0; i < created.size(); ++i) {
            const ObjectEntry& e = layout_.objects[i];
            // Each Load sees only its own data chunk's payload; reading or opening chunks beyond
            // it fails.
            reader_.setRegion(e.dataBegin, e.dataEnd);
            const IOResult r = created[i]->Load(&reader_);
            if (r != IO_OK)
                failFromReader(describe(i) + " could not read its data (result " +
                               std::to_string(r) + ")");
            // A file may fill fewer slots than the object has, but never more.
            if (std::size_t(created[i]->NumRefs()) < e.refs.size())
                fail(e.offset, describe(i) + " has " + std::to_string(created[i]->NumRefs()) +
                                   " references, but the file gives it " +
                                   std::to_string(e.refs.size()));
        }
        // An empty region, so any read made by a post-load callback's proc finds no data.
        reader_.setRegion(bytes_.size(), bytes_.size());
    }

    // The legacy parameter-block super class needs only an IParamBlock. Otherwise the target must
    // be an IParamBlock2 built from this very descriptor.
    static bool isBlock(ReferenceTarget* t, ParamBlockDesc2* desc) {
        if (t->SuperClassID() == PARAMETER_BLOCK_CLASS_ID) return dynamic_cast<IParamBlock*>(t);
        auto* pb = dynamic_cast<IParamBlock2*>(t);
        return pb && pb->GetDesc() == desc;
    }

    static bool isTexmap(ReferenceTarget* t) {
        // The super class and the dynamic type must agree.
        return t->SuperClassID() == TEXMAP_CLASS_ID && dynamic_cast<Texmap*>(t);
    }

    // A reference that its maker's class descriptor declares (a parameter block it builds, the
    // map of one of its parameters) must hold an object of that kind, and a block it builds
    // must be there: the maker relies on both.
    void checkReferenceKinds(const std::vector<ReferenceTarget*>& created) {
        for (std::size_t i = 0; i < created.size(); ++i) {
            const ObjectEntry& e = layout_.objects[i];
            // The object that the file puts in slot r, or null for an empty or absent slot.
            auto target = [&](int r) -> ReferenceTarget* {
                return r >= 0 && std::size_t(r) < e.refs.size() && e.refs[std::size_t(r)] >= 0
                           ? created[std::size_t(e.refs[std::size_t(r)])]
                           : nullptr;
            };
            auto refFail = [&](int r, const std::string& what) {
                fail(e.offset, describe(i) + ", reference " + std::to_string(r) + ": " + what);
            };
            // Blocks and texture maps refer to nothing but texture maps.
            if (dynamic_cast<IParamBlock2*>(created[i]) || isTexmap(created[i])) {
                for (int r = 0; r < int(e.refs.size()); ++r)
                    if (ReferenceTarget* t = target(r); t && !isTexmap(t))
                        refFail(r, "holds something other than a texture map");
                continue;
            }
            auto* cd = dynamic_cast<ClassDesc2*>(layout_.classes[e.classIndex].cd);
            // Descriptors that are not ClassDesc2 declare no blocks, so nothing is checked for
            // them.
            if (!cd) continue;
            for (int b = 0; b < cd->NumParamBlockDescs(); ++b) {
                ParamBlockDesc2* desc = cd->GetParamBlockDesc(b);
                if (!desc) continue;
                const int refno = desc->header().refno;
                // A block the class builds itself must be in its declared slot and be of that
                // descriptor.
                if ((desc->header().flags & P_AUTO_CONSTRUCT) && refno >= 0) {
                    ReferenceTarget* t = target(refno);
                    // fail() does not return, so isBlock below never sees a null target.
                    if (!t) refFail(refno, "the object's parameter block is missing");
                    if (!isBlock(t, desc))
                        refFail(refno, "holds something other than the object's parameter block");
                }
                for (const ParamDef& d : desc->Params()) {
                    // Only texture-map parameters that the owner holds as its own reference are
                    // checked; an empty slot passes.
                    if (d.type != TYPE_TEXMAP || !(d.flags & P_OWNERS_REF)) continue;
                    if (ReferenceTarget* t = target(d.refno); t && !isTexmap(t))
                        refFail(d.refno, "the map of a parameter must be a texture map");
                }
            }
        }
    }

    std::unique_ptr<Scene> finish(const std::vector<ReferenceTarget*>& created) {
        for (std::size_t i = 0; i < created.size(); ++i) {
            const ObjectEntry& e = layout_.objects[i];
            // The checks have passed, so every index used here is valid and the graph has no
            // cycle.
            for (std::size_t r = 0; r < e.refs.size(); ++r)
                if (e.refs[r] >= 0)
                    created[i]->ReplaceReference(int(r), created[std::size_t(e.refs[r])], FALSE);
        }
        auto scene = std::make_unique<Scene>();
        // Roots enter the scene in file order and are held as its references.
        for (std::uint32_t r : layout_.roots) scene->Add(created[r]);

        // Moved out, so the reader keeps none of them once they are deleted below.
        std::vector<PostLoadCallback*> callbacks = std::move(reader_.callbacks);
        // The sort is stable, so callbacks of equal priority run in the order they were
        // registered.
        std::stable_sort(
            callbacks.begin(), callbacks.end(),
            [](PostLoadCallback* a, PostLoadCallback* b) { return a->Priority() < b->Priority(); });
        // Every proc runs before any callback is deleted.
        for (PostLoadCallback* cb : callbacks) cb->proc(&reader_);
        for (PostLoadCallback* cb : callbacks) cb->DeleteThis();
        return scene;
    }

    std::span<const BYTE> bytes_;
    std::string name_;
    SceneReader reader_;
    Layout layout_;
    std::string message_;
};

}  // namespace

std::unique_ptr<Scene> loadSceneFromBytes(std::span<const BYTE> bytes, const std::string& name,
                                          std::string& error) {
    // A fresh Loader per call; `bytes` must stay alive until it returns.
    return Loader(bytes, name).run(error);
}

std::unique_ptr<Scene> loadScene(const std::string& path, std::string& error) {
    removeStaleTemporaries(path);
    std::vector<BYTE> bytes;
    // The same size cap as the format applies before anything is parsed.
    if (!readRegularFile(path, kMaxFileBytes, bytes, error)) return nullptr;
    return loadSceneFromBytes(bytes, path, error);
}

void reportLoadError(ILoad* iload, const std::string& what) {
    // Only the host's SceneReader records the message, and only when no problem is already
    // recorded.
    if (auto* reader = dynamic_cast<SceneReader*>(iload)) reader->note(what);
}
