// A GoogleTest program shows as skipped in CTest only when it skipped every test it ran and
// failed none: the program runs itself on the disabled probes below and reads its exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_program_status.h"

namespace {

TEST(DISABLED_Probe, Passes) {}

TEST(DISABLED_Probe, Skips) { GTEST_SKIP() << "a probe that skips"; }

TEST(DISABLED_Probe, Fails) { ADD_FAILURE() << "a probe that fails"; }

// This program's exit status when it runs only the given probes.
int statusRunning(const std::string& probes)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "'" + self + "' --gtest_also_run_disabled_tests --gtest_filter='" + probes + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TestProgramStatus, SkippedOnlyWhenEveryTestSkippedAndNoneFailed)
{
    const struct {
        const char* probes;
        int status;
    } cases[] = {
        {"DISABLED_Probe.Passes", 0},
        {"DISABLED_Probe.Skips", flimbrel::kEveryTestSkipped},
        {"DISABLED_Probe.Skips:DISABLED_Probe.Passes", 0},
        {"DISABLED_Probe.Skips:DISABLED_Probe.Fails", 1},
        {"DISABLED_Probe.*", 1},
        {"NoSuchTest.*", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusRunning(c.probes), c.status) << c.probes;
    }
}

}  // namespace
