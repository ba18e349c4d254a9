// The file services of the system built for, POSIX or Windows alike: the
// reader's requests served from the read-ahead, pipes that give what came,
// and the standard input kept for the life of the process and read by one
// thread at a time.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "platform/files/ProgramServices.h"
#include "support/SystemIo.h"
#include "support/TempDir.h"

using namespace files;

namespace {

HANDLE openForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Everything up to the end in requests of `size` bytes; a broken pipe ends it too.
std::string readEverything(HANDLE handle, DWORD size = 128) {
    std::string all;
    std::string block(size, '\0');
    DWORD count = 0;
    while (ReadFile(handle, block.data(), size, &count, nullptr) && count > 0) all.append(block, 0, count);
    return all;
}

std::string readOnce(HANDLE handle, DWORD size = 128) {
    std::string block(size, '\0');
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(handle, block.data(), size, &count, nullptr));
    return block.substr(0, count);
}

}  // namespace

TEST(FileServices, RequestsOfAnySizeGiveTheWholeFileAcrossTheReadAhead) {
    TempDir folder;
    std::mt19937 random(7);
    std::string bytes(1'000'003, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    const std::string file = folder.write("big.bin", bytes);
    for (const DWORD size : {128u, 1u, 127u, 129u, 65535u, 65537u, 1u << 20}) {
        SCOPED_TRACE(size);
        const HANDLE handle = openForReading(file);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(readEverything(handle, size) == bytes);
        EXPECT_TRUE(CloseHandle(handle));
    }
}

TEST(FileServices, WhatIsReadAheadIsShownWhereItLiesAndTakenAsRequestsTakeIt) {
    TempDir folder;
    std::string bytes(200'000, '\0');
    for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at * 7 % 251);
    const HANDLE handle = openForReading(folder.write("big.bin", bytes));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const unsigned char* held = nullptr;
    DWORD count = 1;
    ASSERT_TRUE(PeekReadAhead(handle, &held, &count));
    EXPECT_EQ(count, 0u) << "nothing is held before the first read";

    // Taking what is shown, a block at a time, then reading on: every byte
    // once, in order, and nothing shown ever past what a read has fetched.
    std::string all = readOnce(handle);
    while (all.size() < bytes.size()) {
        ASSERT_TRUE(PeekReadAhead(handle, &held, &count));
        if (count >= 256) {
            all.append(reinterpret_cast<const char*>(held), 256);
            TakeReadAhead(handle, 128, 2);
        } else {
            const std::string block = readOnce(handle);
            ASSERT_FALSE(block.empty());
            all += block;
        }
    }
    EXPECT_TRUE(all == bytes);
    EXPECT_EQ(readOnce(handle), "");
    EXPECT_TRUE(CloseHandle(handle));
}

TEST(FileServices, APipeGivesWhatCameWithoutWaitingToFillARequest) {
    StandardInputPipe input("typed", StandardInputPipe::Writer::Kept);
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readOnce(handle), "typed");
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        input.write("later");
        input.closeWriter();
    });
    EXPECT_EQ(readOnce(handle), "later") << "waits for what comes next";
    writer.join();
    EXPECT_EQ(readEverything(handle), "");
}

TEST(FileServices, TheStandardInputAndWhatWasReadAheadLastForTheProcess) {
    StandardInputPipe input("first run\r\nsecond run\r\n");
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readOnce(handle, 11), "first run\r\n");
    EXPECT_TRUE(CloseHandle(handle)) << "closing it keeps it";
    const HANDLE again = GetStdHandle(STD_INPUT_HANDLE);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(readEverything(again), "second run\r\n") << "the bytes read ahead are still there";
}

namespace {

// A thread that reads the standard input as a run does, with its reads
// stoppable: it takes the standard input, reads one request and hands it
// over, then holds on until told to end.
class StandardInputReader {
public:
    StandardInputReader()
        : thread_([this] {
              StoppableReads reads;
              stop_.set_value(&reads);
              const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
              taken_ = handle != INVALID_HANDLE_VALUE;
              error_ = taken_ ? 0 : GetLastError();
              read_.set_value(taken_ ? readOnce(handle, 7) : std::string());
              end_.get_future().wait();
          }) {
        stops_ = stop_.get_future().get();
    }
    ~StandardInputReader() { end(); }

    std::future<std::string>& read() { return readFuture_; }
    void stop() { stops_->stop(); }
    // Ends its reads and the thread.
    void end() {
        if (!thread_.joinable()) return;
        end_.set_value();
        thread_.join();
    }
    DWORD error() const { return error_; }

private:
    std::promise<StoppableReads*> stop_;
    std::promise<std::string> read_;
    std::future<std::string> readFuture_ = read_.get_future();
    std::promise<void> end_;
    std::atomic<bool> taken_{false};
    std::atomic<DWORD> error_{0};
    StoppableReads* stops_ = nullptr;
    std::thread thread_;  // last: it runs once all the above are there
};

}  // namespace

TEST(FileServices, TheStandardInputIsReadByOneThreadAtATimeWithWhatWasReadAheadKept) {
    StandardInputPipe input("first\r\nsecond\r");  // two requests' worth: nothing is left for the next test
    StandardInputReader first;
    EXPECT_EQ(first.read().get(), "first\r\n");
    StandardInputReader second;
    EXPECT_EQ(second.read().wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "it waits while the first thread holds the standard input";
    first.end();
    EXPECT_EQ(second.read().get(), "second\r") << "and then reads on where the first left it";
}

TEST(FileServices, AStopEndsTheWaitForTheStandardInputThatAnotherThreadHolds) {
    StandardInputPipe input("first\r\n");
    StandardInputReader first;
    ASSERT_EQ(first.read().get(), "first\r\n");
    StandardInputReader second;
    second.stop();
    EXPECT_EQ(second.read().get(), "");
    EXPECT_EQ(second.error(), ERROR_OPERATION_ABORTED);
}
