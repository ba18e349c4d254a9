#pragma once
// What the window shows of a slow run's progress.

#include <string>

#include "comparison/TextLineReader.h"

// "Идёт сравнение... N%" by the bytes read out of the input's size, or
// "Идёт сравнение... N МБ" read where it has no size, or one of 0 (a
// pseudo-file whose size is not its content, which may never end).
std::string progressText(comparison::TextLineReader::Progress progress);
