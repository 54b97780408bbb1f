// This program links framework/ and data/ without the widget library (tests/CMakeLists.txt);
// what the running program has loaded shows that nothing brought the library in by another way.

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

TEST(Headless, TheLogicLoadsNoWidgetLibrary)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    ASSERT_TRUE(loaded.contains("libQt6Core")) << "the list of loaded libraries names Qt's core";
    EXPECT_FALSE(loaded.contains("libQt6Widgets"));
}
