#pragma once
// One comparison run: reads the first file and the second in step, line
// against line, until the first file ends, and puts the result into the five
// result places.

#include <string_view>

#include "ResultPlaces.h"
#include "TextLineReader.h"

namespace comparison {

// The texts a run writes, in UTF-8.
inline constexpr std::string_view kNoDifferencesList = "НЕТ расхождений.";
inline constexpr std::string_view kNoDifferencesPaneLine = "НЕТ расхождений!!!";
inline constexpr std::string_view kDoneStatus = "ВСЁ!!!";
inline constexpr std::string_view kSummaryPrefix = "Обнаружено всего ";
inline constexpr std::string_view kSummarySuffix = " расхождений.";

// Compares the file at firstPath with the file at secondPath (an empty path
// reads the standard input), through the two readers, which are assigned
// anew. Raises EInOutError at the first input/output failure: the panes then
// hold what was appended before it, the labels and the report pane are
// untouched, and no file is left open.
void compareFiles(TextLineReader& firstReader, TextLineReader& secondReader, std::string_view firstPath,
                  std::string_view secondPath, const ResultPlaces& places);

}  // namespace comparison
