/*
 * Warnings flow through one process-wide state guarded by a single mutex. Each entry point takes
 * the lock, and the message then goes to deliverLocked. hostWarningOnce also keeps a set of keys
 * already seen, so whether it prints depends on that earlier history.
 */
#include "HostLog.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace {

struct MessageState {
    std::mutex mutex;
    HostMessageSink sink;
    std::set<std::string> reportedKeys;
};

MessageState& messageState() {
    // The state is a function-local static, so it is built on first use even when a warning comes
    // from another file's static initialiser.
    static MessageState state;
    return state;
}

// Caller holds the mutex, so messages from several threads never interleave.
void deliverLocked(MessageState& state, const std::string& message) {
    if (state.sink) {
        state.sink(message);
    } else {
        std::fprintf(stderr, "tavro host: %s\n", message.c_str());
    }
}

}  // namespace

void hostWarning(const std::string& message) {
    MessageState& state = messageState();
    std::lock_guard lock(state.mutex);
    deliverLocked(state, message);
}

void hostWarningOnce(const std::string& key, const std::string& message) {
    MessageState& state = messageState();
    std::lock_guard lock(state.mutex);
    // A key is recorded before delivery, so it counts as reported even if the sink throws.
    if (state.reportedKeys.insert(key).second) deliverLocked(state, message);
}

HostMessageSink setHostMessageSink(HostMessageSink sink) {
    MessageState& state = messageState();
    std::lock_guard lock(state.mutex);
    // The swap happens under the delivery lock, so no warning can go to a half-installed sink.
    return std::exchange(state.sink, std::move(sink));
}

void hostResetWarningsOnce() {
    MessageState& state = messageState();
    std::lock_guard lock(state.mutex);
    state.reportedKeys.clear();
}
