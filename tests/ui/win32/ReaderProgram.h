#pragma once
// The other program that plays a screen reader's part in the Windows
// tests (automation_reader, AutomationReader.cpp), what it wrote, and the
// waits in which this thread, the window's, answers its questions.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/OtherProcess.h"

// The reader's program, beside the tests'.
std::wstring readerProgram();
// What the reader wrote into the file at `path`: each whole line split at
// its tabs.
std::vector<std::vector<std::string>> readBack(const std::string& path);

// Handles this thread's messages until `done` holds, for `seconds` at the
// most; whether it held.
bool answerUntil(const std::function<bool()>& done, int seconds);
// The same, until the event is set.
bool answerUntilSet(HANDLE event, int seconds);
// The same, until the reader has ended: its exit code.
std::optional<DWORD> answerUntilExit(OtherProcess& reader, int seconds);
