// Every suite runs inside one application object on Qt's offscreen
// platform (unless a display platform was asked for), as the program does.
#include "Toolkit.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.Initialize();
    return RUN_ALL_TESTS();
}
