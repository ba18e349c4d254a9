#pragma once
// The other program that plays a screen reader's part in the Windows
// tests (automation_reader, AutomationReader.cpp), and what it wrote.

#include <string>
#include <vector>

// The reader's program, beside the tests'.
std::wstring readerProgram();
// What the reader wrote into the file at `path`: each line split at its tabs.
std::vector<std::vector<std::string>> readBack(const std::string& path);
