// Every Windows suite runs its cases on the window's thread of the program:
// a single-threaded COM apartment and the toolkit's application object.
#include "Toolkit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.Initialize();
    return RUN_ALL_TESTS();
}
