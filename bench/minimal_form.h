#pragma once
// The main window's controls as plain data, for the minimal forms that the
// program's start-up is measured against: the same kinds of controls at the
// same places with the same texts and scroll bars, built straight by the
// toolkit, without the program's window description, panes or handlers.

enum class MinimalKind { Label, Edit, Memo, Button, CheckBox };
// A memo's scroll bars, shown whether or not there is anything to scroll,
// as the window description's ScrollBars has them.
enum class MinimalBars { None, Vertical, Both };

struct MinimalControl {
    MinimalKind kind;
    int left, top, width, height;
    const char* text;  // UTF-8
    MinimalBars bars = MinimalBars::None;
};

inline constexpr int kMinimalWidth = 631;
inline constexpr int kMinimalHeight = 558;

inline constexpr MinimalControl kMinimalControls[] = {
    {MinimalKind::Label, 24, 104, 179, 13, "Расходются в следующих строках: "},
    {MinimalKind::Label, 32, 8, 116, 13, "Путь к первому файлу:"},
    {MinimalKind::Label, 336, 8, 121, 13, "Путь ко второму файлу:"},
    {MinimalKind::Label, 16, 512, 128, 13, "Обработано всего строк:"},
    {MinimalKind::Label, 152, 512, 3, 13, ""},
    {MinimalKind::Label, 384, 512, 215, 13, "Введите пути к двум текстовым файлам..."},
    {MinimalKind::Label, 32, 144, 52, 13, "Файл №1:"},
    {MinimalKind::Label, 32, 320, 52, 13, "Файл №2:"},
    {MinimalKind::Button, 288, 64, 193, 25, "Сверить 2 текстовых файла"},
    {MinimalKind::Edit, 24, 32, 273, 21, "C:\\"},
    {MinimalKind::Edit, 328, 32, 273, 21, "C:\\"},
    {MinimalKind::Memo, 16, 160, 593, 153, "", MinimalBars::Both},
    {MinimalKind::Memo, 16, 336, 593, 159, "", MinimalBars::Both},
    {MinimalKind::Memo, 208, 104, 401, 51,
     "Ровнемер сравнивает два текстовых файла построчно и показывает строки, которые различаются.\n"
     "____________________________________________________",
     MinimalBars::Vertical},
    {MinimalKind::CheckBox, 24, 69, 249, 17, "Повторять при вводе первый путь во втором"},
    {MinimalKind::Button, 504, 64, 75, 25, "Выход"},
};
