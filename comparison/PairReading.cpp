#include "PairReading.h"

#include <algorithm>
#include <bit>

#include "AgreeingBytes.h"
#include "ByteLanes.h"
#include "IoCheck.h"

namespace comparison {

namespace {

#if defined(__SSE2__)
using lanes::mask;
using lanes::maskOf;
using lanes::sixteenAt;
#endif

// Lines that two stretches of bytes hold alike, each stretch starting where
// a line starts or inside a line whose bytes so far agree.
struct EqualLines {
    std::uint64_t count = 0;  // lines ended in both: by a carriage return, with the byte after it agreeing too
    std::uint32_t bytes = 0;  // up to the end of the last of them, line end included
    std::uint32_t agree = 0;  // first[i] == second[i] for every i < agree, and no 26 among them
};

// The byte after a carriage return has to agree as well: it tells whether a
// line feed belongs to the line end. Reads up to 15 bytes past `length`.
EqualLines equalLines(const unsigned char* first, const unsigned char* second, std::uint32_t length) {
    EqualLines found;
    std::uint32_t afterLastEnd = 0;  // index after the last carriage return in the agreement; 0 when none
    found.agree = length;
#if defined(__SSE2__)
    for (std::uint32_t at = 0; at < length; at += 16) {
        const __m128i mine = sixteenAt(first + at);
        const std::uint32_t same = mask(_mm_cmpeq_epi8(mine, sixteenAt(second + at)));
        std::uint32_t stops = (same ^ 0xFFFFu) | maskOf(mine, kEndOfText);
        std::uint32_t ends = maskOf(mine, kCarriageReturn);
        if (length - at < 16) stops |= 0xFFFFu << (length - at);  // past the end
        if (stops) ends &= (1u << std::countr_zero(stops)) - 1;
        if (ends) {
            found.count += bitsSet(ends);
            afterLastEnd = at + 32 - static_cast<std::uint32_t>(std::countl_zero(ends));
        }
        if (stops) {
            found.agree = std::min(length, at + static_cast<std::uint32_t>(std::countr_zero(stops)));
            break;
        }
    }
#else
    for (std::uint32_t at = 0; at < length; ++at) {
        if (first[at] != second[at] || first[at] == kEndOfText) {
            found.agree = at;
            break;
        }
        if (first[at] == kCarriageReturn) {
            ++found.count;
            afterLastEnd = at + 1;
        }
    }
#endif
    if (afterLastEnd != 0 && afterLastEnd == found.agree) {
        // The byte after the last carriage return is not known to agree.
        --found.count;
        do --afterLastEnd;
        while (afterLastEnd > 0 && first[afterLastEnd - 1] != kCarriageReturn);
    }
    if (found.count) found.bytes = afterLastEnd + (first[afterLastEnd] == kLineFeed ? 1 : 0);
    return found;
}

// A line of a differing pair, with the string it may be in.
DifferingLine differing(std::string_view line, memory::LineBytes& spare) {
    return {line, line.data() == spare.data() ? &spare : nullptr};
}

}  // namespace

// Reads both readers pair by pair. Where the bytes in both buffers agree,
// the lines in them are counted at once, and where they agree up to the end
// of a buffer, the lines on which they go on agreeing in what the file
// layers hold read ahead, taking the blocks that reading those lines
// plainly fetches. Everything else is read with the readers' own
// operations, from the state that reading plainly would have left, so that
// every result and every failure is the same.
class PairReader {
public:
    PairReader(TextLineReader& first, TextLineReader& second) : first_(first), second_(second) {}

    std::int64_t readAll(DifferenceSink& differences);

private:
    // Lines counted, and whether what both still hold agrees up to the end
    // of the shorter, so that the lines after them may agree beyond.
    struct Counted {
        std::uint64_t lines = 0;
        bool agreeingToTheEnd = false;
    };

    Counted countInBuffers(bool& agreeingBeyond);
    std::uint64_t countAgreeingStretch();
    // Reads a pair with the readers' own operations; answers whether it agreed.
    bool readPlainly(std::int64_t lineNumber, DifferenceSink& differences);

    TextLineReader& first_;
    TextLineReader& second_;
    const std::int32_t& pending_ = thisThreadsPendingResult();  // a run reads on one thread
    memory::LineBytes firstSpill_;  // the first reader's line, where it is not in its buffer
    memory::LineBytes secondLine_;  // the second reader's line, when it differs
    // Whether countAgreeingStretch found lines the last time it looked for
    // them: where lines keep differing a little way in, looking costs.
    bool stretchesFound_ = true;
    // Bytes from the line starts on that countInBuffers found the buffers
    // to agree on, when it found no line: where the next pair differs is
    // looked for from there.
    std::uint32_t agreedInBuffers_ = 0;
    // Where line after line differs, looking for agreeing lines in the
    // buffers costs as much again as reading them: once two pairs in a row
    // differed, only every kLookEvery-th is looked at while they go on so.
    static constexpr std::uint32_t kLookEvery = 16;
    std::uint32_t differedInARow_ = 0;  // pairs read plainly that differed, since one that did not
    // Whether the stretch counted last stopped at a difference within the
    // line after it: looking at that line again would find nothing, so it is
    // read plainly at once.
    bool nextDiffers_ = false;
    bool worthLooking() const noexcept {
        return !nextDiffers_ && (differedInARow_ < 2 || differedInARow_ % kLookEvery == 0);
    }
};

std::int64_t PairReader::readAll(DifferenceSink& differences) {
    std::int64_t total = 0;
    bool agreeing = false;  // the last lines counted agree up to the end of the shorter buffer
    for (;;) {
        Counted counted;
        // Lines just counted that agree to the end are worth following
        // beyond the buffers; else only while that found lines last time.
        bool followStretch = agreeing;
        agreedInBuffers_ = 0;
        if (!agreeing && worthLooking()) counted = countInBuffers(followStretch);
        nextDiffers_ = false;
        if (followStretch) counted.lines = countAgreeingStretch();
        if (counted.lines) {
            total += static_cast<std::int64_t>(counted.lines);
            differedInARow_ = 0;
        } else {
            differedInARow_ = readPlainly(++total, differences) ? 0 : differedInARow_ + 1;
        }
        // The end test after counted lines looks at the next byte; where it
        // has to fetch it, all that the buffers hold is new.
        agreeing = counted.lines && counted.agreeingToTheEnd && first_.held() != 0;
        const bool ended = first_.eof();
        checkIO(pending_, first_.path());
        if (ended) return total;
    }
}

// At a line start in both: counts the lines that both buffers hold alike.
// Sets `agreeingBeyond` when there are none but what both hold agrees up to
// the end of the shorter, and lines were found beyond the buffers last time.
PairReader::Counted PairReader::countInBuffers(bool& agreeingBeyond) {
    const std::uint32_t held = std::min(first_.held(), second_.held());
    const EqualLines equal = equalLines(first_.heldBytes(), second_.heldBytes(), held);
    agreeingBeyond = equal.count == 0 && equal.agree == held && stretchesFound_;
    if (equal.count == 0) {
        agreedInBuffers_ = equal.agree;
        return {};
    }
    first_.advance(equal.bytes);
    second_.advance(equal.bytes);
    return {equal.count, equal.agree == held};
}

// At a line start in both, the bytes that the buffers hold agree up to the
// end of the shorter. Counts the lines on which both go on agreeing, through
// the blocks that the file layer holds read ahead for each, and moves both
// readers past them, as reading them plainly does. Answers the lines
// counted, 0 when it found none and did nothing.
std::uint64_t PairReader::countAgreeingStretch() {
    static_assert(TextLineReader::kScanRoom >= SplitBytes::kHeadScanRoom, "the buffer may be read past its bytes");
    // One input read twice: both take their blocks from the same read-ahead.
    if (first_.sharesInputWith(second_)) return 0;
    SplitBytes a{first_.heldBytes(), first_.held()};
    SplitBytes b{second_.heldBytes(), second_.held()};
    a.ahead = first_.blocksAhead(a.aheadSize);
    b.ahead = second_.blocksAhead(b.aheadSize);
    if (a.aheadSize == 0 || b.aheadSize == 0) return 0;

    // The byte after the last line end is looked at: it must be there.
    const std::uint32_t limit = std::min(a.size(), b.size()) - 1;
    std::uint64_t carriageReturns = 0;
    const std::uint32_t agreed = agreeingLength(a, b, limit, carriageReturns);
    // A carriage return counts when the byte after it agrees as well.
    const std::uint32_t lastEnd = lastCarriageReturn(a, agreed == 0 ? 0 : agreed - 1);
    stretchesFound_ = lastEnd != kNoCarriageReturn;
    if (!stretchesFound_) return 0;
    // Those before it, and itself: all but one at the stretch's last byte.
    const std::uint64_t lines = carriageReturns - (a[agreed - 1] == kCarriageReturn ? 1 : 0);
    const std::uint32_t next = lastEnd + 1 + (a[lastEnd + 1] == kLineFeed ? 1 : 0);
    nextDiffers_ = agreed < limit && agreed > next;
    first_.advance(next);
    second_.advance(next);
    return lines;
}

bool PairReader::readPlainly(std::int64_t lineNumber, DifferenceSink& differences) {
    const std::string_view firstLine = first_.readLineInPlace(firstSpill_);  // valid until the first reader reads on
    checkIO(pending_, first_.path());
    std::size_t agreeing = 0;
    const bool same = second_.readLineComparing(firstLine, secondLine_, &agreeing);
    checkIO(pending_, second_.path());
    if (!same)
        differences.difference(lineNumber, differing(firstLine, firstSpill_), differing(secondLine_, secondLine_),
                               std::max<std::size_t>(agreeing, agreedInBuffers_));
    return same;
}

std::int64_t readPairs(TextLineReader& first, TextLineReader& second, DifferenceSink& differences) {
    return PairReader(first, second).readAll(differences);
}

}  // namespace comparison
