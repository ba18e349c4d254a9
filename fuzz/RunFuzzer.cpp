// The whole comparison run over two scripted inputs, each in short reads of
// any size and with a failure at any byte, the second often the first with a
// few bytes changed, so that the run meets long stretches on which both
// agree: the result places hold exactly what the model's run puts there,
// and a failure ends the run where the model's does, with its code.

#include <fuzzer/FuzzedDataProvider.h>

#include "ReaderOperations.h"
#include "ScriptedInput.h"
#include "comparison/CompareFiles.h"
#include "platform/errors/Exception.h"
#include "support/RecordingPlaces.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    scripted::reset();
    comparison::setPendingIOResult(0);
    std::vector<scripted::Read> firstReads;
    std::vector<scripted::Read> secondReads;
    const model::Input first = fuzzing::takeInput(data, firstReads);
    const model::Input second = fuzzing::takeInput(data, secondReads, &first.bytes);
    scripted::addFile("first.txt", std::move(firstReads));
    scripted::addFile("second.txt", std::move(secondReads));
    const model::RunResult expected = model::run(first, second);

    comparison::TextLineReader firstReader;
    comparison::TextLineReader secondReader;
    RecordingPlaces places;
    std::int32_t failure = 0;
    try {
        comparison::compareFiles(firstReader, secondReader, "first.txt", "second.txt", places.places());
    } catch (const EInOutError& error) {
        failure = error.code();
    }
    fuzzing::expect(failure == expected.failure, "the failure the run ended with");
    fuzzing::expect(places.firstFilePane.lines == expected.firstPane, "the first file's pane");
    fuzzing::expect(places.secondFilePane.lines == expected.secondPane, "the second file's pane");
    fuzzing::expect(places.firstFilePane.clears == 1 && places.secondFilePane.clears == 1, "the panes' clearing");
    fuzzing::expect(places.linesProcessedLabel.text == expected.linesProcessed, "the line total");
    fuzzing::expect(places.statusLabel.text == expected.status, "the status");
    fuzzing::expect(places.reportPane.lines == expected.report, "the report");
    fuzzing::expect(scripted::openHandles() == 0, "the files left open");
    return 0;
}
