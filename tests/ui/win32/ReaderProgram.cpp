/*
 * Finds the reader's program, reads back its tab-separated file and waits for it without blocking
 * the window. Each wait goes through answerWhile, which tests its condition, handles messages with
 * settle(), then sleeps until a message, the handle or 10 ms. Call the waits on the window's
 * thread, whose messages they handle.
 */
#include "ReaderProgram.h"

#include <fstream>
#include <sstream>

#include "Win32TestSupport.h"

std::wstring readerProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program = path;
    // Without a separator find_last_of gives npos, npos + 1 wraps to 0, and the bare file name is
    // left.
    return program.substr(0, program.find_last_of(L"\\/") + 1) + L"automation_reader.exe";
}

std::vector<std::vector<std::string>> readBack(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::vector<std::string>> lines;
    // Only whole lines: the reader may be writing the last one still.
    for (std::string line; std::getline(file, line) && !file.eof();) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

namespace {

// Rounds of 10 ms, in which the messages are handled as they come.
bool answerWhile(const std::function<bool()>& done, int seconds, DWORD handles, const HANDLE* waited) {
    for (int round = 0; round < seconds * 100; ++round) {
        if (done()) return true;
        settle();
        // With no handles, WAIT_OBJECT_0 means a message came, so it counts as success only when
        // there is a handle.
        if (MsgWaitForMultipleObjectsEx(handles, waited, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 &&
            handles)
            return true;
    }
    return done();
}

}  // namespace

bool answerUntil(const std::function<bool()>& done, int seconds) { return answerWhile(done, seconds, 0, nullptr); }

bool answerUntilSet(HANDLE event, int seconds) {
    return answerWhile([] { return false; }, seconds, 1, &event);
}

std::optional<DWORD> answerUntilExit(OtherProcess& reader, int seconds) {
    std::optional<DWORD> code;
    // A zero timeout makes each call a poll; code stays empty if the reader never ended.
    answerUntil([&] { return (code = reader.waitForExit(0)).has_value(); }, seconds);
    return code;
}
