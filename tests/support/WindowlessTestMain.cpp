#include "tests/support/AudioDriverDefault.h"

#include <gtest/gtest.h>

// The tests that need no window (the whole suite of the Windows build) run without a window
// library, on SDL2's dummy audio driver unless the environment asks for another.
int main(int argc, char** argv) {
    tambrix::test::UseDummyAudioUnlessNamed();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
