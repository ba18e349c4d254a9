/*
 * Gives the expected window texts their values; the initial report ends in a rule of 52
 * underscores.
 */
#include "WindowTexts.h"

const std::string kPrompt = "Введите пути к двум текстовым файлам...";
const std::string kDone = "ВСЁ!!!";
const std::string kInitialPath = "C:\\";
const Lines kInitialReport = {
    "Ровнемер сравнивает два текстовых файла построчно и показывает строки, которые различаются.",
    std::string(52, '_')};
