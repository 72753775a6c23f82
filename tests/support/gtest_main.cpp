// The main of the GoogleTest programs that need no window.
#include <gtest/gtest.h>

#include "tests/support/test_program_status.h"

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    return flimbrel::testProgramStatus(RUN_ALL_TESTS());
}
