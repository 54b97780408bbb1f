#include "platform/firebird/FirebirdLockFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with a QApplication on the offscreen platform, so widget tests
// and logic tests share one main.
int main(int argc, char** argv)
{
    // The engine's lock folder is set before any thread starts (the tools a test runs inherit it).
    fb::ensureOwnLockFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
