#include "ScriptedFiles.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

struct files::StoppableReads::State {
    std::atomic<bool> stopped{false};
};

namespace scripted {

namespace {

struct FileScript {
    std::vector<Read> reads;
    files::DWORD openError = 0;
    files::DWORD closeError = 0;
};

struct Handle {
    std::string path;
    std::deque<Read> pending;
    std::size_t offset = 0;  // bytes of pending.front() handed out already
    // The read used up last, kept so that its bytes, which PeekReadAhead
    // may have shown, stay where they were (a moved string keeps its heap
    // bytes, and only reads of a block or more are shown) until the next
    // read is used up.
    Read spent;
    files::DWORD closeError = 0;
};

struct World {
    std::map<std::string, FileScript> files;
    std::vector<Read> standardInput;
    std::unique_ptr<Handle> standardInputHandle;
    std::vector<std::unique_ptr<Handle>> open;
    std::vector<files::DWORD> requests;
    bool keepRequests = false;
    std::vector<Request> kept;
    std::size_t hanging = 0;  // reads waiting at a gate
    std::set<int> openGates;
    std::size_t stoppableReads = 0;
};

World& world() {
    static World instance;
    return instance;
}

// Held by every service and by every call of the script's, but by a read
// while it hangs.
std::mutex& worldLock() {
    static std::mutex lock;
    return lock;
}
std::condition_variable gateOpened;

// Each thread's own, as the system's are.
thread_local files::DWORD lastError = 0;
thread_local files::StoppableReads::State* readStop = nullptr;  // reads fail once it is stopped

bool readsStopped() { return readStop && readStop->stopped.load(); }

using Held = std::unique_lock<std::mutex>;

}  // namespace

void addFile(const std::string& path, std::vector<Read> script) {
    const Held held(worldLock());
    world().files[path].reads = std::move(script);
}

void refuseOpen(const std::string& path, files::DWORD error) {
    const Held held(worldLock());
    world().files[path].openError = error;
}

void failClose(const std::string& path, files::DWORD error) {
    const Held held(worldLock());
    world().files[path].closeError = error;
}

void setStandardInput(std::vector<Read> script) {
    const Held held(worldLock());
    world().standardInput = std::move(script);
    world().standardInputHandle.reset();
}

void reset() {
    const Held held(worldLock());
    world() = World{};
}

std::size_t openHandles() {
    const Held held(worldLock());
    return world().open.size();
}

const std::vector<files::DWORD>& readRequests() { return world().requests; }

void keepRequests() {
    const Held held(worldLock());
    world().keepRequests = true;
}

const std::vector<Request>& requests() { return world().kept; }

std::size_t hangingReads() {
    const Held held(worldLock());
    return world().hanging;
}

void openGate(int gate) {
    {
        const Held held(worldLock());
        world().openGates.insert(gate);
    }
    gateOpened.notify_all();
}

std::size_t stoppableReads() {
    const Held held(worldLock());
    return world().stoppableReads;
}

namespace {

// ReadFile, with the lock held; `stoppable` false for the requests that
// take what PeekReadAhead showed, which a stop that came in between does
// not fail.
files::BOOL read(Held& held, files::HANDLE file, files::LPVOID buffer, files::DWORD bytesToRead,
                 files::LPDWORD bytesRead, bool stoppable) {
    using namespace files;
    auto& world = scripted::world();
    world.requests.push_back(bytesToRead);
    *bytesRead = 0;
    if (stoppable && readsStopped()) {
        lastError = ERROR_OPERATION_ABORTED;
        return FALSE;
    }
    auto& handle = *static_cast<scripted::Handle*>(file);
    auto& pending = handle.pending;
    if (!pending.empty() && pending.front().gate && !world.openGates.count(pending.front().gate)) {
        const int gate = pending.front().gate;
        ++world.hanging;
        gateOpened.wait(held, [&] { return world.openGates.count(gate) > 0; });
        --world.hanging;
    }
    scripted::Request* kept = nullptr;
    if (world.keepRequests) kept = &world.kept.emplace_back(scripted::Request{handle.path, bytesToRead, {}, 0});
    if (pending.empty()) return TRUE;
    scripted::Read& next = pending.front();
    if (next.error) {
        lastError = next.error;
        if (kept) kept->error = next.error;
        pending.pop_front();
        return FALSE;
    }
    const std::size_t count = std::min<std::size_t>(bytesToRead, next.bytes.size() - handle.offset);
    std::memcpy(buffer, next.bytes.data() + handle.offset, count);
    if (kept) kept->bytes.assign(next.bytes, handle.offset, count);
    handle.offset += count;
    if (handle.offset == next.bytes.size()) {
        handle.offset = 0;
        if (--next.times == 0) {
            handle.spent = std::move(next);
            pending.pop_front();
        }
    }
    *bytesRead = static_cast<DWORD>(count);
    return TRUE;
}

}  // namespace

}  // namespace scripted

namespace files {

HANDLE CreateFileA(LPCSTR fileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    const scripted::Held held(scripted::worldLock());
    auto& world = scripted::world();
    const auto found = world.files.find(fileName);
    if (found == world.files.end() || found->second.openError) {
        scripted::lastError = found == world.files.end() ? ERROR_FILE_NOT_FOUND : found->second.openError;
        return INVALID_HANDLE_VALUE;
    }
    auto handle = std::make_unique<scripted::Handle>();
    handle->path = fileName;
    handle->pending.assign(found->second.reads.begin(), found->second.reads.end());
    handle->closeError = found->second.closeError;
    world.open.push_back(std::move(handle));
    return world.open.back().get();
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
    scripted::Held held(scripted::worldLock());
    return scripted::read(held, file, buffer, bytesToRead, bytesRead, true);
}

// What the next request gets without a failure: the rest of the bytes of
// the read it is in, as far as they come without a stop.
BOOL PeekReadAhead(HANDLE file, const unsigned char** bytes, DWORD* count) {
    const scripted::Held held(scripted::worldLock());
    auto& handle = *static_cast<scripted::Handle*>(file);
    *bytes = nullptr;
    *count = 0;
    if (scripted::readsStopped() || handle.pending.empty()) return TRUE;
    const scripted::Read& next = handle.pending.front();
    if (next.error || next.gate) return TRUE;
    *bytes = reinterpret_cast<const unsigned char*>(next.bytes.data()) + handle.offset;
    *count = static_cast<DWORD>(next.bytes.size() - handle.offset);
    return TRUE;
}

// Requests like any other, whose bytes go nowhere (into memory kept for
// them, so that taking allocates nothing after the first time).
void TakeReadAhead(HANDLE file, DWORD count, DWORD times) {
    static thread_local std::string bytes;
    bytes.resize(std::max<std::size_t>(bytes.size(), count));
    DWORD got = 0;
    scripted::Held held(scripted::worldLock());
    // What was seen is taken, even when a stop came in between.
    for (DWORD time = 0; time < times; ++time) scripted::read(held, file, bytes.data(), count, &got, false);
}

BOOL CloseHandle(HANDLE object) {
    const scripted::Held held(scripted::worldLock());
    auto& world = scripted::world();
    const auto found =
        std::find_if(world.open.begin(), world.open.end(), [&](const auto& handle) { return handle.get() == object; });
    if (found == world.open.end()) {
        scripted::lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    const DWORD closeError = (*found)->closeError;
    world.open.erase(found);
    if (closeError) {
        scripted::lastError = closeError;
        return FALSE;
    }
    return TRUE;
}

HANDLE GetStdHandle(DWORD) {
    const scripted::Held held(scripted::worldLock());
    auto& world = scripted::world();
    if (!world.standardInputHandle) {
        world.standardInputHandle = std::make_unique<scripted::Handle>();
        world.standardInputHandle->pending.assign(world.standardInput.begin(), world.standardInput.end());
    }
    return world.standardInputHandle.get();
}

DWORD GetLastError() { return scripted::lastError; }

// Scripted paths are counted in bytes.
std::size_t PathLength(LPCSTR path) { return std::strlen(path); }

// A scripted file is as long as its script's bytes.
BOOL GetFileSizeEx(HANDLE file, LONGLONG* fileSize) {
    const scripted::Held held(scripted::worldLock());
    auto& world = scripted::world();
    if (file == world.standardInputHandle.get()) {
        scripted::lastError = ERROR_INVALID_FUNCTION;
        return FALSE;
    }
    LONGLONG size = 0;
    for (const scripted::Read& read : static_cast<scripted::Handle*>(file)->pending)
        size += static_cast<LONGLONG>(read.bytes.size() * read.times);
    *fileSize = size;
    return TRUE;
}

StoppableReads::StoppableReads() : state_(new State) {
    const scripted::Held held(scripted::worldLock());
    scripted::readStop = state_;
    ++scripted::world().stoppableReads;
}

StoppableReads::~StoppableReads() {
    const scripted::Held held(scripted::worldLock());
    if (scripted::readStop == state_) scripted::readStop = nullptr;
    delete state_;
    --scripted::world().stoppableReads;
}

void StoppableReads::stop() noexcept { state_->stopped.store(true); }

}  // namespace files
