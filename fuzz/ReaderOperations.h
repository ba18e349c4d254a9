#pragma once
// Drives a text line reader through operations that the fuzzer picks, each
// held against the model: read line, read line while comparing (with a line
// that is the expected one or a near miss), and the end-of-file test.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include "ReadingModel.h"
#include "comparison/IoCheck.h"
#include "comparison/TextLineReader.h"

namespace fuzzing {

[[noreturn]] inline void mismatch(const char* what) {
    std::fprintf(stderr, "the reader and the model disagree: %s\n", what);
    std::abort();
}

inline void expect(bool holds, const char* what) {
    if (!holds) mismatch(what);
}

// A line like `line`: itself, or a line that differs from it a little.
inline std::string nearLine(FuzzedDataProvider& data, const std::string& line) {
    std::string other = line;
    switch (data.ConsumeIntegralInRange(0, 4)) {
    case 0: break;
    case 1: other += static_cast<char>(data.ConsumeIntegral<char>()); break;
    case 2:
        if (!other.empty()) other.pop_back();
        break;
    case 3:
        if (!other.empty()) other[data.ConsumeIntegralInRange<std::size_t>(0, other.size() - 1)] ^= 1;
        break;
    default: other = data.ConsumeRandomLengthString(64); break;
    }
    return other;
}

// Operations until the input has ended and been read past a few times, or
// until the first failure, which must come exactly at the first operation
// that needs the byte where the input's reads fail.
inline void readAndCompare(FuzzedDataProvider& data, comparison::TextLineReader& reader, const model::Input& input) {
    model::Reader expected(input.bytes);
    int pastTheEnd = 0;
    while (pastTheEnd < 3) {
        std::size_t needs = 0;
        comparison::Line line;
        bool lineOk = true;
        const int operation = data.ConsumeIntegralInRange(0, 2);
        if (operation == 2) {
            const bool ended = expected.eof(needs);
            const bool answer = reader.eof();
            if (input.failsAt && needs >= *input.failsAt) {
                expect(comparison::pendingIOResult() == input.code, "a failed end-of-file test");
                return;
            }
            expect(answer == ended, "the end-of-file test");
            if (ended) ++pastTheEnd;
        } else {
            const std::string model = expected.readLine(needs);
            if (operation == 0) {
                reader.readLine(line);
                lineOk = line == model;
            } else {
                const std::string other = nearLine(data, model);
                memory::LineBytes compared;
                const bool same = reader.readLineComparing(other, compared);
                lineOk = same == (other == model) && (same ? compared.empty() : compared.view() == model);
            }
            if (input.failsAt && needs >= *input.failsAt) {
                expect(comparison::pendingIOResult() == input.code, "a failed read of a line");
                return;
            }
            expect(lineOk, operation == 0 ? "a line" : "a line read while comparing");
        }
        expect(comparison::pendingIOResult() == 0, "a failure where the input has none");
        if (data.remaining_bytes() == 0) {
            // The fuzzer's choices are used up: read on to the end.
            while (!expected.eof(needs)) {
                const std::string model = expected.readLine(needs);
                reader.readLine(line);
                if (input.failsAt && needs >= *input.failsAt) {
                    expect(comparison::pendingIOResult() == input.code, "a failed read of a line");
                    return;
                }
                expect(line == model, "a line");
            }
            return;
        }
    }
}

}  // namespace fuzzing
