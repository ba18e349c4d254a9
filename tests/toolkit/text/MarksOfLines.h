#pragma once
// The marks of pairs of lines as a run hands them to its panes: line k of
// one against line k of the other, each pair's agreeing ends found byte by
// byte, plainly, beside the library's own ways of finding them. Pairs stop
// at the first that agrees, as the panes' last lines do when no line
// differs.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/toolkit/text/MarkFinder.h"

inline toolkit::PairMarks marksOfLines(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    toolkit::MarkFinder finder;
    toolkit::PairMarks marks;
    for (std::size_t k = 0; k < std::min(first.size(), second.size()); ++k) {
        const std::string& a = first[k];
        const std::string& b = second[k];
        if (a == b) break;
        const std::size_t shorter = std::min(a.size(), b.size());
        std::size_t prefix = 0, suffix = 0;
        while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
        while (prefix + suffix < shorter && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
        finder.find(a, b, prefix, suffix, marks);
    }
    return marks;
}
