// Random inputs, cut into random short reads, read by the reader and by a
// plain model of the rules that sees the whole input at once (ReaderModel.h).

#include <gtest/gtest.h>

#include "ReaderModel.h"
#include "comparison/IoCheck.h"
#include "comparison/TextLineReader.h"
#include "support/ScriptedFiles.h"

TEST(ReaderProperty, RandomInputsInRandomReadsFollowTheRules) {
    forEverySeed("the reader breaks the rules", [](std::mt19937_64& random) {
        // The input, its reads and the order of operations come from one generator, so moving or
        // adding a draw changes what each seed tries.
        const std::string input = randomInput(random);
        scripted::addFile("f", randomReads(input, random));
        comparison::TextLineReader reader;
        reader.assign("f");
        reader.open();
        ModelReader model(input);
        comparison::Line line;
        std::size_t requestsAtTheEnd = 0;
        bool atTheEnd = false;
        // Reads and end tests in a random order, on past the end.
        const int operations = static_cast<int>(input.size() / 4 + 8);
        for (int op = 0; op < operations; ++op) {
            if (random() % 3 == 0) {
                const bool ended = reader.eof();
                if (ended != model.eof()) return false;
                // The count of requests is taken at the first end test that answers true. If no
                // end test meets the end, the last check has nothing to compare and the case
                // passes.
                if (ended && !atTheEnd) {
                    atTheEnd = true;
                    requestsAtTheEnd = scripted::readRequests().size();
                }
            } else {
                reader.readLine(line);
                if (line != model.readLine()) return false;
            }
            if (comparison::pendingIOResult() != 0) return false;
        }
        // Once the end is known, the system is not asked again.
        return !atTheEnd || scripted::readRequests().size() == requestsAtTheEnd;
    });
}

TEST(ReaderProperty, ReadingWhileComparingGivesTheSameLinesAndVerdicts) {
    forEverySeed("comparing while reading breaks the rules", [](std::mt19937_64& random) {
        const std::string first = randomInput(random);
        // With at most three edits most lines stay equal, so both verdicts come up.
        const std::string second = mutated(first, random);
        scripted::addFile("first", randomReads(first, random));
        scripted::addFile("second", randomReads(second, random));
        comparison::TextLineReader firstReader, secondReader;
        firstReader.assign("first");
        secondReader.assign("second");
        firstReader.open();
        secondReader.open();
        ModelReader firstModel(first), secondModel(second);
        comparison::Line firstLine;
        memory::LineBytes secondLine;
        // Forty lines run past the end of many inputs; there both sides give empty lines, which
        // count as the same.
        for (int line = 0; line < 40; ++line) {
            firstReader.readLine(firstLine);
            // The second reader needs the first reader's line already complete, since it compares
            // while it reads.
            const bool same = secondReader.readLineComparing(firstLine, secondLine);
            const std::string expectedFirst = firstModel.readLine();
            const std::string expected = secondModel.readLine();
            // The second line is kept only when it differs: for "ab" against "ab" the view is
            // empty. An empty line that differs from "ab" gives the same empty view, so the
            // verdict has to be checked beside it.
            if (firstLine != expectedFirst || same != (expected == expectedFirst) ||
                secondLine.view() != (same ? "" : expected) || secondReader.eof() != secondModel.eof())
                return false;
        }
        return comparison::pendingIOResult() == 0;
    });
}
