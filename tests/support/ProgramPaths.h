#pragma once
// The programs that a test of the built programs starts, as its command line
// names them: --program=rovnemer.exe, --installer=rovnemer.msi, and
// --rebuilt-installer= a second build of that installer, of the same version.

#include <string>

struct ProgramPaths {
    std::wstring program;
    std::wstring installer;
    std::wstring rebuiltInstaller;
};

// Read by the tests' main, before any test runs.
const ProgramPaths& programPaths();
