/*
 * Proves that the test fixture gives a test a folder it can write to.
 */
#include "support/TempDirTest.h"

#include <QFile>

using HarnessTest = TempDirTest;

TEST_F(HarnessTest, EachTestHasItsOwnWritableFolder)
{
    QFile f(tempPath("probe.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write("x"), 1);
}
