// Scenes kept in memory. What an object writes through ISave, as the bytes of a scene file's
// chunks (a u16 id, a u32 length, the payload), read back through ILoad; the chunks at one level
// of those bytes, to look at or change; and whole scenes saved to bytes and loaded again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SceneFile.h"
#include "SceneIO.h"

// Size of a chunk's id and length, before its payload.
inline constexpr std::size_t kChunkHeaderBytes = 6;

class MemorySave : public ISave {
public:
    void BeginChunk(USHORT id) override {
        put(&id, 2);
        open_.push_back(bytes.size());
        const std::uint32_t zero = 0;
        put(&zero, 4);
    }
    void EndChunk() override {
        const std::size_t at = open_.back();
        open_.pop_back();
        const auto length = static_cast<std::uint32_t>(bytes.size() - at - 4);
        std::memcpy(&bytes[at], &length, 4);
    }
    IOResult Write(const void* buf, ULONG n, ULONG* nwrit) override {
        if (failWrites) {
            *nwrit = 0;
            return IO_ERROR;
        }
        put(buf, n);
        *nwrit = n;
        return IO_OK;
    }

    std::vector<BYTE> bytes;
    // Every write fails, as on a full disk.
    bool failWrites = false;

private:
    void put(const void* p, std::size_t n) {
        const auto* b = static_cast<const BYTE*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<std::size_t> open_;  // where each open chunk's length goes
};

// Reads chunks as a scene file's reader does: a chunk that overruns the one enclosing it is an
// error. It keeps the post-load callbacks registered with it and, as the host does, disposes of
// them.
class MemoryLoad : public ILoad {
public:
    explicit MemoryLoad(std::vector<BYTE> data) : bytes_(std::move(data)) {
        ends_.push_back(bytes_.size());
    }
    ~MemoryLoad() override {
        for (PostLoadCallback* cb : callbacks) cb->DeleteThis();
    }
    MemoryLoad(const MemoryLoad&) = delete;
    MemoryLoad& operator=(const MemoryLoad&) = delete;

    IOResult OpenChunk() override {
        if (pos_ + kChunkHeaderBytes > ends_.back()) return IO_END;
        USHORT id = 0;
        std::uint32_t length = 0;
        std::memcpy(&id, &bytes_[pos_], 2);
        std::memcpy(&length, &bytes_[pos_ + 2], 4);
        pos_ += kChunkHeaderBytes;
        if (length > ends_.back() - pos_) return IO_ERROR;
        ends_.push_back(pos_ + length);
        ids_.push_back(id);
        return IO_OK;
    }
    USHORT CurChunkID() override { return ids_.back(); }
    IOResult CloseChunk() override {
        pos_ = ends_.back();
        ends_.pop_back();
        ids_.pop_back();
        return IO_OK;
    }
    IOResult Read(void* buf, ULONG n, ULONG* nread) override {
        if (n > ends_.back() - pos_) {
            *nread = 0;
            return IO_ERROR;
        }
        std::memcpy(buf, &bytes_[pos_], n);
        pos_ += n;
        *nread = n;
        return IO_OK;
    }
    void RegisterPostLoadCallback(PostLoadCallback* cb) override { callbacks.push_back(cb); }

    std::vector<PostLoadCallback*> callbacks;

private:
    std::vector<BYTE> bytes_;
    std::size_t pos_ = 0;
    std::vector<std::size_t> ends_;  // end of each open chunk, the whole stream first
    std::vector<USHORT> ids_;
};

// One chunk at one level of a stream: its id and its whole payload.
struct MemoryChunk {
    USHORT id = 0;
    std::vector<BYTE> payload;
};

// The chunks one after another in `bytes`; a chunk that overruns them fails the test.
inline std::vector<MemoryChunk> chunksOf(const std::vector<BYTE>& bytes) {
    std::vector<MemoryChunk> chunks;
    for (std::size_t at = 0; at < bytes.size();) {
        MemoryChunk c;
        std::uint32_t length = 0;
        if (bytes.size() - at < kChunkHeaderBytes) {
            ADD_FAILURE() << "a chunk header cut at byte " << at;
            break;
        }
        std::memcpy(&c.id, &bytes[at], 2);
        std::memcpy(&length, &bytes[at + 2], 4);
        at += kChunkHeaderBytes;
        if (length > bytes.size() - at) {
            ADD_FAILURE() << "chunk " << c.id << " overruns the stream at byte " << at;
            break;
        }
        c.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        chunks.push_back(std::move(c));
        at += length;
    }
    return chunks;
}

// The payload of the first chunk with id `id`, or nullptr.
inline const std::vector<BYTE>* payloadOf(const std::vector<MemoryChunk>& chunks, USHORT id) {
    for (const MemoryChunk& c : chunks)
        if (c.id == id) return &c.payload;
    return nullptr;
}

// The stream of `chunks`, one after another: chunksOf's inverse.
inline std::vector<BYTE> streamOf(const std::vector<MemoryChunk>& chunks) {
    MemorySave save;
    for (const MemoryChunk& c : chunks) {
        save.BeginChunk(c.id);
        ULONG written = 0;
        save.Write(c.payload.data(), static_cast<ULONG>(c.payload.size()), &written);
        save.EndChunk();
    }
    return save.bytes;
}

// A scene as its file holds it.
inline std::vector<BYTE> sceneBytes(Scene& scene) {
    std::vector<BYTE> bytes;
    std::string error;
    if (!saveSceneToBytes(scene, bytes, error)) ADD_FAILURE() << error;
    return bytes;
}

// A scene saved and loaded again as the file `name`; null (and a failure) when it does not load.
inline std::unique_ptr<Scene> reloadScene(Scene& scene, const std::string& name = "mem.tvs") {
    std::string error;
    auto loaded = loadSceneFromBytes(sceneBytes(scene), name, error);
    EXPECT_TRUE(loaded) << error;
    return loaded;
}
