#include "PairReading.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "AgreeingBytes.h"
#include "ByteLanes.h"
#include "IoCheck.h"

namespace comparison {

namespace {

const char* chars(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

#if defined(__SSE2__)
using lanes::mask;
using lanes::maskOf;
using lanes::sixteenAt;
#endif

// The index of the first 13 or 26 in block[from, end), or end. Reads up to
// 15 bytes past end.
std::uint32_t firstStop(const unsigned char* block, std::uint32_t from, std::uint32_t end) {
#if defined(__SSE2__)
    for (std::uint32_t at = from; at < end; at += 16) {
        const __m128i bytes = sixteenAt(block + at);
        if (const std::uint32_t stops = maskOf(bytes, kCarriageReturn) | maskOf(bytes, kEndOfText))
            return std::min(end, at + static_cast<std::uint32_t>(std::countr_zero(stops)));
    }
    return end;
#else
    while (from < end && block[from] != kCarriageReturn && block[from] != kEndOfText) ++from;
    return from;
#endif
}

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

}  // namespace

// Reads both readers pair by pair. Where the bytes in both buffers agree,
// the lines in them are counted at once. A line that crosses the end of a
// buffer is followed across it with the fetches that reading it plainly
// makes, in the same order: the first reader's for its whole line, then the
// second reader's. Whatever is not plain agreement is read with the
// readers' own operations, from the state that reading plainly would have
// left, so that every result and every failure is the same.
class PairReader {
public:
    PairReader(TextLineReader& first, TextLineReader& second) : first_(first), second_(second) {}

    std::int64_t readAll(DifferenceSink& differences);

private:
    // What one step did.
    struct Step {
        enum Kind { Declined, Counted, Read } kind = Declined;
        std::uint64_t lines = 0;       // Counted: equal pairs, each as if read
        bool agreeingToTheEnd = false;  // Counted: what both still hold agrees up to the end of the shorter
        bool same = true;              // Read: one pair, and whether it is equal...
        std::string_view first;        // ...its lines when it is not
        std::string_view second;

        static Step counted(std::uint64_t lines, bool agreeingToTheEnd) {
            Step step;
            step.kind = Counted;
            step.lines = lines;
            step.agreeingToTheEnd = agreeingToTheEnd;
            return step;
        }
        static Step read(bool same = true, std::string_view first = {}, std::string_view second = {}) {
            Step step;
            step.kind = Read;
            step.same = same;
            step.first = first;
            step.second = second;
            return step;
        }
    };

    // A line of a differing pair, with the string it may be in.
    static DifferingLine differing(std::string_view line, Line& spare) {
        return {line, line.data() == spare.data() ? &spare : nullptr};
    }

    std::uint64_t countAgreeingStretch();
    Step readPlainly();
    Step secondComparesPlainly(std::string_view firstLine);
    Step readAcrossABlockEnd();
    template <class FirstLine>
    Step countOn(std::uint32_t fromFirst, std::uint32_t fromSecond, std::uint32_t matched, FirstLine firstLine);

    TextLineReader& first_;
    TextLineReader& second_;
    Line firstSpill_;  // the first reader's line, where it is not in its buffer
    Line secondLine_;  // the second reader's line, when it differs
    CarriageReturns carriageReturns_;  // of the stretch countAgreeingStretch looks at
    // Whether countAgreeingStretch found lines the last time it looked for
    // them: where lines keep differing a little way in, looking costs.
    bool stretchesFound_ = true;
};

std::int64_t PairReader::readAll(DifferenceSink& differences) {
    std::int64_t total = 0;
    bool agreeing = false;  // what both hold is known to agree up to the end of the shorter, with no whole line in it
    for (;;) {
        Step step;
        // Lines just counted that agree to the end are worth following
        // beyond the buffers; else only while that found lines last time.
        bool followStretch = agreeing;
        if (!agreeing) {
            const std::uint32_t held = std::min(first_.held(), second_.held());
            const EqualLines equal =
                equalLines(first_.buffer_ + first_.position_, second_.buffer_ + second_.position_, held);
            if (equal.count) {
                first_.position_ += equal.bytes;
                second_.position_ += equal.bytes;
                step = Step::counted(equal.count, equal.agree == held);
            } else if (equal.agree == held) {
                agreeing = true;
                followStretch = stretchesFound_;
            }
        }
        if (agreeing) {
            if (const std::uint64_t lines = followStretch ? countAgreeingStretch() : 0) {
                step = Step::counted(lines, false);
            } else {
                step = readAcrossABlockEnd();
            }
        }
        if (step.kind == Step::Declined) step = readPlainly();

        agreeing = false;
        if (step.kind == Step::Counted) {
            total += static_cast<std::int64_t>(step.lines);
            agreeing = step.agreeingToTheEnd;
        } else {
            ++total;
            if (!step.same) differences.difference(total, differing(step.first, firstSpill_), differing(step.second, secondLine_));
        }
        // The end tests after counted lines but the last found their next
        // byte in the buffer; this one may fetch, and then all is new.
        if (first_.position_ == first_.end_) agreeing = false;
        const bool ended = first_.eof();
        checkIO();
        if (ended) return total;
    }
}

// At a line start in both, the bytes that the buffers hold agree up to the
// end of the shorter. Counts the lines on which both go on agreeing, through
// the blocks that the file layer holds read ahead for each, and takes the
// blocks that reading those lines plainly fetches, in the order it fetches
// them; leaves both readers as that reading would. Answers the lines
// counted, 0 when it found none and did nothing.
//
// Reading plainly, the first reader fetches the blocks up to the one that
// holds the byte after its line end (the end test looks at it); the second
// those up to its line end's last byte, and the next one too after a lone
// carriage return, whose next byte it looks at. Of a block of each, the
// first reader's comes first unless it begins later and a line ends between
// the two starts, or at the first reader's block with a line feed: unless a
// carriage return lies in [second's start - 1, first's start - 2].
std::uint64_t PairReader::countAgreeingStretch() {
    static_assert(TextLineReader::kScanRoom >= SplitBytes::kHeadScanRoom, "the buffer may be read past its bytes");
    // One input read twice: both take their blocks from the same read-ahead.
    if (first_.handle_ == second_.handle_) return 0;
    SplitBytes a{first_.buffer_ + first_.position_, first_.held()};
    SplitBytes b{second_.buffer_ + second_.position_, second_.held()};
    a.ahead = first_.blocksAhead(a.aheadSize);
    b.ahead = second_.blocksAhead(b.aheadSize);
    if (a.aheadSize == 0 || b.aheadSize == 0) return 0;

    // The byte after the last line end is looked at: it must be there.
    const std::uint32_t limit = std::min(a.size(), b.size()) - 1;
    const std::uint32_t agreed = agreeingLength(a, b, limit, carriageReturns_);
    // A carriage return counts when the byte after it agrees as well.
    const std::uint32_t lastEnd = carriageReturns_.lastBefore(agreed == 0 ? 0 : agreed - 1);
    stretchesFound_ = lastEnd != CarriageReturns::kNone;
    if (!stretchesFound_) return 0;
    // The layer may have found, while the bytes were looked at, that they
    // are no longer the file's: then it shows none, and they count nothing.
    std::uint32_t stillFirst = 0, stillSecond = 0;
    first_.blocksAhead(stillFirst);
    second_.blocksAhead(stillSecond);
    if (stillFirst != a.aheadSize || stillSecond != b.aheadSize) return 0;
    // Those before it, and itself: all but one at the stretch's last byte.
    const std::uint64_t lines = carriageReturns_.count - (a[agreed - 1] == kCarriageReturn ? 1 : 0);
    const std::uint32_t next = lastEnd + 1 + (a[lastEnd + 1] == kLineFeed ? 1 : 0);
    const bool secondLooksAtNext = a[next - 1] == kCarriageReturn;

    std::uint32_t firstBlock = a.headSize;  // where each reader's next block begins
    std::uint32_t secondBlock = b.headSize;
    for (;;) {
        const bool firstFetches = firstBlock <= next;
        const bool secondFetches = secondBlock < next || (secondBlock == next && secondLooksAtNext);
        if (!firstFetches && !secondFetches) break;
        const bool firstGoes =
            firstFetches && (!secondFetches || firstBlock <= secondBlock ||
                             !carriageReturns_.anyIn(secondBlock == 0 ? 0 : secondBlock - 1, firstBlock - 1));
        if (firstGoes) {
            first_.takeBlockAhead();
            firstBlock += TextLineReader::kBlockSize;
        } else {
            second_.takeBlockAhead();
            secondBlock += TextLineReader::kBlockSize;
        }
    }
    const auto land = [next](TextLineReader& reader, const SplitBytes& bytes, std::uint32_t nextBlock) {
        if (nextBlock == bytes.headSize) {
            reader.position_ += next;
        } else {
            const std::uint32_t last = nextBlock - TextLineReader::kBlockSize;
            reader.holdBlock(bytes.ahead + (last - bytes.headSize), next - last,
                             (nextBlock - bytes.headSize) / TextLineReader::kBlockSize);
        }
    };
    land(first_, a, firstBlock);
    land(second_, b, secondBlock);
    return lines;
}

PairReader::Step PairReader::readPlainly() {
    const std::string_view firstLine = first_.readLineInPlace(firstSpill_);  // valid until the first reader reads on
    checkIO();
    return secondComparesPlainly(firstLine);
}

PairReader::Step PairReader::secondComparesPlainly(std::string_view firstLine) {
    const bool same = second_.readLineComparing(firstLine, secondLine_);
    checkIO();
    return Step::read(same, firstLine, secondLine_);
}

// At a line start in both, the bytes that the buffers hold agree up to the
// end of the shorter, and the next line is not whole in both. Reads on when
// the first reader reads its line without a fetch, or when it needs one and
// the second reader holds every byte that it is about to let go of; else
// declines, having done nothing.
PairReader::Step PairReader::readAcrossABlockEnd() {
    TextLineReader& first = first_;
    TextLineReader& second = second_;
    const std::uint32_t start = first.position_;
    const std::uint32_t heldFirst = first.held();
    const std::uint32_t heldSecond = second.held();
    const unsigned char* theirs = second.buffer_ + second.position_;
    // What both hold agrees and holds no whole line: a carriage return
    // among it can only be its last byte. Past it, the first reader's bytes
    // are still to look at.
    const std::uint32_t agreed = start + std::min(heldFirst, heldSecond);
    const std::uint32_t stop = agreed > start && first.buffer_[agreed - 1] == kCarriageReturn
                                   ? agreed - 1
                                   : firstStop(first.buffer_, agreed, first.end_);

    if (stop < first.end_ && (first.buffer_[stop] == kEndOfText || stop + 1 < first.end_)) {
        // The first reader reads its line, and the byte after it, without a
        // fetch: only the second reader crosses the end of its block.
        if (first.buffer_[stop] == kEndOfText) return {};  // the first file's last line
        const std::uint32_t content = stop - start;
        if (heldSecond >= content + 2) return {};  // whole in both: it differs
        const std::string_view firstLine(chars(first.buffer_ + start), content);
        first.position_ = stop + 1 + (first.buffer_[stop + 1] == kLineFeed ? 1 : 0);
        const bool carriageReturnLast = heldSecond == content + 1;
        second.position_ = second.end_;
        if (!second.fetchBlock()) {
            if (!carriageReturnLast) second.consumeLineEnd();  // as a read line does after a failed fetch
            checkIO();
        }
        if (carriageReturnLast) {
            if (second.buffer_[0] == kLineFeed) ++second.position_;
            return Step::read();
        }
        return countOn(start + heldSecond, 0, heldSecond, [&] { return firstLine; });
    }

    // The first reader's line crosses the end of its block: it reads on
    // before the second reader fetches, so the second must hold all that
    // the first holds.
    if (heldFirst > heldSecond) return {};
    const bool carriageReturnLast = stop < first.end_;  // only the byte after it is missing
    first.position_ = first.end_;
    if (!first.fetchBlock()) {
        if (!carriageReturnLast) first.consumeLineEnd();  // as a read line does after a failed fetch
        checkIO();
    }
    const unsigned char* fresh = first.buffer_;

    if (carriageReturnLast) {
        // The line is the same in both; the second reader holds it and its
        // carriage return too.
        if (fresh[0] == kLineFeed) ++first.position_;
        if (heldSecond > heldFirst) {
            second.position_ += heldFirst;
            if (second.buffer_[second.position_] == kLineFeed) ++second.position_;
        } else {
            second.position_ = second.end_;
            if (second.fetchBlock() && second.buffer_[0] == kLineFeed) ++second.position_;
            checkIO();
        }
        return Step::read();
    }

    const std::uint32_t rest = firstStop(fresh, 0, first.end_);  // content bytes in the new block
    if (rest == first.end_ || fresh[rest] == kEndOfText || rest + 1 == first.end_) {
        // Longer than this block too, or ended by a 26, or the byte after
        // its carriage return in the next block: the rest plainly.
        firstSpill_.assign(chars(theirs), heldFirst);
        first.readRestOfLine(firstSpill_);
        checkIO();
        return secondComparesPlainly(firstSpill_);
    }
    first.position_ = rest + 1 + (fresh[rest + 1] == kLineFeed ? 1 : 0);
    const std::uint32_t content = heldFirst + rest;

    // The second reader's bytes past heldFirst go on in the new block.
    const std::uint32_t beyond = heldSecond - heldFirst;
    if (beyond >= rest + 2 || std::memcmp(theirs + heldFirst, fresh, beyond) != 0) {
        // Its line is whole in its buffer, or it differs there: no fetch to
        // follow, and comparing on from where the agreement ends is what
        // comparing the whole line gives.
        firstSpill_.assign(chars(theirs), heldFirst).append(chars(fresh), rest);
        second.position_ += heldFirst;
        secondLine_.clear();
        const bool same = second.compareRestOfLine(firstSpill_, heldFirst, secondLine_);
        checkIO();
        return Step::read(same, firstSpill_, secondLine_);
    }
    firstSpill_.assign(chars(theirs), heldFirst);  // kept: the second reader's block is about to go
    const bool secondCarriageReturnLast = heldSecond == content + 1;
    second.position_ = second.end_;
    if (!second.fetchBlock()) {
        if (!secondCarriageReturnLast) second.consumeLineEnd();
        checkIO();
    }
    if (secondCarriageReturnLast) {
        if (second.buffer_[0] == kLineFeed) ++second.position_;
        return Step::read();
    }
    return countOn(beyond, 0, heldSecond, [&] {
        firstSpill_.append(chars(fresh), rest);
        return std::string_view(firstSpill_);
    });
}

// Both readers are inside the same line, the first at `fromFirst` and the
// second at `fromSecond`, and its bytes before agree: `matched` of them in
// the second reader's line. The first reader has read its line, whose end
// lies in its buffer; the second reader has fetched what it needed to go on.
// Counts the line and those after it that agree in both buffers; where the
// line itself is not found whole and equal there, the second reader reads
// it on plainly, firstLine() giving the first line whole.
template <class FirstLine>
PairReader::Step PairReader::countOn(std::uint32_t fromFirst, std::uint32_t fromSecond, std::uint32_t matched,
                                     FirstLine firstLine) {
    const std::uint32_t held = std::min(first_.end_ - fromFirst, second_.end_ - fromSecond);
    const EqualLines equal = equalLines(first_.buffer_ + fromFirst, second_.buffer_ + fromSecond, held);
    if (equal.count) {
        first_.position_ = fromFirst + equal.bytes;
        second_.position_ = fromSecond + equal.bytes;
        return Step::counted(equal.count, equal.agree == held);
    }
    const std::string_view line = firstLine();
    second_.position_ = fromSecond;
    secondLine_.clear();
    const bool same = second_.compareRestOfLine(line, matched, secondLine_);
    checkIO();
    return Step::read(same, line, secondLine_);
}

std::int64_t readPairs(TextLineReader& first, TextLineReader& second, DifferenceSink& differences) {
    return PairReader(first, second).readAll(differences);
}

}  // namespace comparison
