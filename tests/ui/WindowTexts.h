#pragma once
// What the main window shows, as its behaviour tests expect it.

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// Defined once, in WindowTexts.cpp: the compiler may lay an object out with
// more room in one unit than in another, and the Windows linker warns when
// the copies it merges differ.
extern const std::string kPrompt;
extern const std::string kDone;
extern const std::string kInitialPath;
extern const Lines kInitialReport;

// The report pane's last line after a run that found `count` differences.
inline std::string summary(int count) { return "Обнаружено всего " + std::to_string(count) + " расхождений."; }
