#include "tests/support/AudioDriverDefault.h"

#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

// Every test runs with a real QApplication on the offscreen platform and SDL2's dummy audio
// driver, unless the environment asks for others.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tambrix::test::UseDummyAudioUnlessNamed();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
