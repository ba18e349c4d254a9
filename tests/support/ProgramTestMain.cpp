// The main of the tests that start the built programs: GoogleTest's flags,
// then the paths of the programs.

#include <gtest/gtest.h>

#include <objbase.h>

#include <string_view>

#include "OtherProcess.h"
#include "ProgramPaths.h"

namespace {
ProgramPaths paths;
}  // namespace

const ProgramPaths& programPaths() { return paths; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.rfind("--program=", 0) == 0) paths.program = windowsPathOf(std::string(argument.substr(10)));
        if (argument.rfind("--installer=", 0) == 0) paths.installer = windowsPathOf(std::string(argument.substr(12)));
        if (argument.rfind("--rebuilt-installer=", 0) == 0)
            paths.rebuiltInstaller = windowsPathOf(std::string(argument.substr(20)));
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // for the shell's shortcuts
    return RUN_ALL_TESTS();
}
