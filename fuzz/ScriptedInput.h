#pragma once
// Scripted reads of an input for the fuzz targets: the bytes cut into reads
// of sizes the fuzzer picks (short ones, or long ones, which the layer
// shows the reader as read ahead), and a failure, the fuzzer's too, that
// comes at a byte of its choice, after the reads before it.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReadingModel.h"
#include "support/ScriptedFiles.h"

namespace fuzzing {

// Codes a failed read may bring; a broken pipe ends the input instead.
inline constexpr files::DWORD kFailureCodes[] = {5, 31, 1117, files::ERROR_BROKEN_PIPE};

// Bytes of the fuzzer's, or, where `like` is given and the fuzzer says so,
// those bytes with a few changed, so that two inputs agree over stretches.
inline std::string takeBytes(FuzzedDataProvider& data, const std::string* like) {
    if (!like || !data.ConsumeBool()) return data.ConsumeRandomLengthString(4096);
    std::string bytes = *like;
    for (int edits = data.ConsumeIntegralInRange(0, 4); edits > 0 && !bytes.empty(); --edits) {
        const std::size_t at = data.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1);
        switch (data.ConsumeIntegralInRange(0, 2)) {
        case 0: bytes[at] = data.ConsumeIntegral<char>(); break;
        case 1: bytes.insert(at, 1, data.ConsumeIntegral<char>()); break;
        default: bytes.erase(at, 1); break;
        }
    }
    return bytes;
}

// Takes an input and how its reads come from the fuzzer's data.
inline model::Input takeInput(FuzzedDataProvider& data, std::vector<scripted::Read>& reads,
                              const std::string* like = nullptr) {
    model::Input input;
    input.bytes = takeBytes(data, like);
    if (data.ConsumeBool()) {
        input.failsAt = data.ConsumeIntegralInRange<std::size_t>(0, input.bytes.size());
        input.code = static_cast<std::int32_t>(data.PickValueInArray(kFailureCodes));
    }
    const std::size_t failsAt = input.failsAt.value_or(input.bytes.size() + 1);
    const std::size_t longestRead = data.ConsumeBool() ? 300 : 5000;
    std::size_t at = 0;
    while (at < input.bytes.size() || at == failsAt) {
        if (at == failsAt) {
            reads.push_back(scripted::failure(static_cast<files::DWORD>(input.code)));
            if (input.code == static_cast<std::int32_t>(files::ERROR_BROKEN_PIPE)) break;
        }
        if (at == input.bytes.size()) break;
        // Reads up to the failure: the reads before it bring every byte
        // before it.
        std::size_t size = data.ConsumeIntegralInRange<std::size_t>(1, longestRead);
        if (at < failsAt) size = std::min(size, failsAt - at);
        size = std::min(size, input.bytes.size() - at);
        reads.push_back(scripted::bytes(input.bytes.substr(at, size)));
        at += size;
    }
    if (input.code == static_cast<std::int32_t>(files::ERROR_BROKEN_PIPE)) {
        // A writer that went away ends the input where it happened.
        input.bytes.resize(failsAt);
        input.failsAt.reset();
        input.code = 0;
    }
    return input;
}

}  // namespace fuzzing
