#pragma once
// What a GoogleTest program tells CTest when its run ends. A run whose every test skipped itself,
// with none failed, exits 77, which CTest shows as skipped (flimbrel_add_test); a run that also
// passed tests passes, and lists the ones it skipped in its output.

#include <gtest/gtest.h>

namespace flimbrel {

inline constexpr int kEveryTestSkipped = 77;

// RUN_ALL_TESTS()'s result, or kEveryTestSkipped.
inline int testProgramStatus(int runResult)
{
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (runResult == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) {
        return kEveryTestSkipped;
    }
    return runResult;
}

}  // namespace flimbrel
