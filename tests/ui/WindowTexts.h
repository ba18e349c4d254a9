#pragma once
// What the main window shows, as its behaviour tests expect it.

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

inline const std::string kPrompt = "Введите пути к двум текстовым файлам...";
inline const std::string kDone = "ВСЁ!!!";
inline const std::string kInitialPath = "C:\\";
inline const Lines kInitialReport = {
    "Ровнемер сравнивает два текстовых файла построчно и показывает строки, которые различаются.",
    std::string(52, '_')};

// The report pane's last line after a run that found `count` differences.
inline std::string summary(int count) { return "Обнаружено всего " + std::to_string(count) + " расхождений."; }
