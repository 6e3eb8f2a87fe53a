// Every Windows suite runs its cases in the window's thread of the program:
// a single-threaded COM apartment and the toolkit's application object.
#include "Automation.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const TOleApartment apartment;
    return RUN_ALL_TESTS();
}
