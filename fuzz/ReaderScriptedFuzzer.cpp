// The text line reader over scripted reads: short reads of any size, and a
// failure at any byte, which must come exactly at the first operation that
// needs that byte; every line and every answer before it as the model says.

#include <fuzzer/FuzzedDataProvider.h>

#include "ReaderOperations.h"
#include "ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    scripted::reset();
    comparison::setPendingIOResult(0);
    std::vector<scripted::Read> reads;
    const model::Input input = fuzzing::takeInput(data, reads);
    scripted::addFile("input.txt", std::move(reads));

    comparison::TextLineReader reader;
    reader.assign("input.txt");
    reader.open();
    fuzzing::expect(comparison::pendingIOResult() == 0, "the open");
    fuzzing::readAndCompare(data, reader, input);
    comparison::setPendingIOResult(0);
    reader.close();
    return 0;
}
