// The read-ahead that both file layers serve requests from, over a scripted
// system read: what each request gets, and what the system is asked for.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/ReadAhead.h"

using files::DWORD;
using files::ReadAhead;

namespace {

// One answer of the system: these bytes, or the failure with this number.
struct Answer {
    std::string bytes;
    // With 0 here, empty bytes mean the end.
    DWORD error = 0;
};

Answer bytes(std::string text) { return {std::move(text), 0}; }
Answer failure(DWORD error) { return {{}, error}; }
Answer end() { return {{}, 0}; }

// What one request got: the bytes, or the failure's number.
struct Got {
    std::string bytes;
    DWORD error = 0;
    // Lets whole lists of results be compared in one check, bytes and error together.
    bool operator==(const Got&) const = default;
};

Got gave(std::string text) { return {std::move(text), 0}; }
Got failed(DWORD error) { return {{}, error}; }

// Used by the test library to print differing results; it must stay in the namespace of Got to be
// found.
std::ostream& operator<<(std::ostream& out, const Got& got) {
    return got.error ? out << "failure " << got.error : out << '"' << got.bytes << '"';
}

constexpr DWORD kWhole = ReadAhead::kSize;

}  // namespace

// In the first case one system read brings 300 bytes, which serve 128, 128 and 44; only the fourth
// request asks the system again and meets the end. When a read of the whole size fails, it is
// repeated once with the request's size, and that second answer counts. Error 109 is passed on
// without a repeat.
TEST(ReadAhead, ServesRequestsFromOneSystemReadAndNeverWaitsToFillThem) {
    const std::string a300(300, 'a');
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::vector<DWORD> requests;
        std::vector<Got> got;
        std::vector<DWORD> asked;  // the sizes the system was asked for
    };
    // clang-format off
    const Case cases[] = {
        {"requests share one read", {bytes(a300), end()}, {128, 128, 128, 128},
         {gave(a300.substr(0, 128)), gave(a300.substr(0, 128)), gave(a300.substr(0, 44)), gave("")},
         {kWhole, kWhole}},
        {"a short read is handed out as it came", {bytes("abcde"), bytes("fgh"), end()}, {128, 128, 128},
         {gave("abcde"), gave("fgh"), gave("")}, {kWhole, kWhole, kWhole}},
        {"requests of other sizes", {bytes("abcdefgh")}, {3, 0, 1, 128}, {gave("abc"), gave(""), gave("d"), gave("efgh")},
         {kWhole}},
        {"bytes before a failure come first", {bytes(a300), failure(23), failure(23)}, {128, 128, 128, 128},
         {gave(a300.substr(0, 128)), gave(a300.substr(0, 128)), gave(a300.substr(0, 44)), failed(23)},
         {kWhole, kWhole, 128}},
        {"a failed read of the whole is asked again for the request's size",
         {failure(1117), bytes(std::string(128, 'b')), bytes("c")}, {128, 128},
         {gave(std::string(128, 'b')), gave("c")}, {kWhole, 128, kWhole}},
        {"the second failure is the one reported", {failure(1117), failure(21)}, {128}, {failed(21)}, {kWhole, 128}},
        {"after a failure the next request asks again", {failure(21), failure(21), bytes("x")}, {128, 128},
         {failed(21), gave("x")}, {kWhole, 128, kWhole}},
        {"a broken pipe is the end and is not asked again", {failure(109), bytes("x")}, {128, 128},
         {failed(109), gave("x")}, {kWhole, kWhole}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<Answer> answers(c.answers.begin(), c.answers.end());
        std::vector<DWORD> asked;
        // Plays the system: it notes the size asked for, then gives the next scripted answer,
        // returning 0 with the count set or the error number.
        const auto fetch = [&](unsigned char* into, std::size_t size, std::size_t& got) -> DWORD {
            asked.push_back(static_cast<DWORD>(size));
            // A script that has run out answers with the end. The call is already noted, so a
            // needless read still shows in the sizes compared below.
            if (answers.empty()) return got = 0, 0;
            const Answer answer = answers.front();
            answers.pop_front();
            // Leaves the count and the buffer untouched, so nothing may be taken from either after
            // a failure.
            if (answer.error) return answer.error;
            EXPECT_LE(answer.bytes.size(), size);
            answer.bytes.copy(reinterpret_cast<char*>(into), size);
            got = answer.bytes.size();
            return 0;
        };
        // New for each case, so no held bytes carry over.
        ReadAhead readAhead;
        std::vector<Got> got;
        for (const DWORD request : c.requests) {
            std::string block(request, '?');
            // Starts at 99, so a failure that does not reset the count is noticed.
            DWORD delivered = 99;
            const DWORD error = readAhead.read(block.data(), request, delivered, fetch);
            EXPECT_TRUE(!error || delivered == 0) << "a failure delivers nothing";
            got.push_back(error ? failed(error) : gave(block.substr(0, delivered)));
        }
        EXPECT_EQ(got, c.got);
        // Compares sizes and order exactly, so a missing, extra or differently sized system read
        // fails even when the bytes are right.
        EXPECT_EQ(asked, c.asked);
    }
}

// The system copies a file's bytes from whole pages of its cache; into memory
// that starts a few bytes past a page's start, some processors copy three
// times as slowly, and where a heap block starts shifts with every block
// asked for before it.
TEST(ReadAhead, FillsMemoryThatStartsOnAPage) {
    std::vector<std::unique_ptr<ReadAhead>> readAheads;
    for (const std::size_t before : {1, 24, 40, 56, 200}) {
        SCOPED_TRACE(before);
        const auto shift = std::make_unique<char[]>(before);  // a path's bytes, say
        const unsigned char* filled = nullptr;
        const auto fetch = [&](unsigned char* into, std::size_t, std::size_t& got) -> DWORD {
            filled = into;
            got = 1;
            return 0;
        };
        readAheads.push_back(std::make_unique<ReadAhead>());
        char byte = 0;
        DWORD delivered = 0;
        ASSERT_EQ(readAheads.back()->read(&byte, 1, delivered, fetch), 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(filled) % 4096, 0u);
    }
}
