/*
 * Checks the data module with and without a language file: the translations it installs, its date
 * format, and the swatches and styles it holds as data. Each test builds its own TDMHalvard, which
 * registers itself in the global DMHalvard while it lives. Tests that need no translations pass a
 * path in the temporary folder where they have put no file.
 */
#include "framework/DataModuleHalvard.h"
#include "support/TempDirTest.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

class DataModuleHalvardTest : public TempDirTest {};

TEST_F(DataModuleHalvardTest, WithoutALanguageFileTheProgramStaysEnglish)
{
    // The test program has no language file beside it.
    ASSERT_FALSE(QFileInfo::exists(TDMHalvard::defaultLanguageFile()));
    // The check above guards the rest of the test: with a real file beside the program, the empty
    // file name expected below would not hold.
    EXPECT_TRUE(TDMHalvard::defaultLanguageFile().endsWith(".sil"));
    TDMHalvard dm;
    EXPECT_EQ(DMHalvard, &dm);
    EXPECT_TRUE(dm.siLangDispatcher->fileName().isEmpty());
    EXPECT_EQ(dm.siLangDispatcher->activeLanguage(), 1);
    ASSERT_EQ(dm.siLangDispatcher->languages().size(), 15);
    // Language numbers start at 1, so 15 is the last of the fifteen entries.
    EXPECT_EQ(dm.siLangDispatcher->language(10).name, "German");
    EXPECT_EQ(dm.siLangDispatcher->language(15).name, "Bulgarian");
    dm.siLangDispatcher->setActiveLanguage(10);
    EXPECT_EQ(QCoreApplication::translate("TfrmZentaroDlgDatabaseNotExists", "Search"), "Search");
}

TEST_F(DataModuleHalvardTest, LoadsEveryLanguageOfTheFile)
{
    {
        // The inner block ends the module's life, so the checks after it can show that the global
        // pointer and the German translation go with it.
        TDMHalvard dm(nullptr, shippedLanguageFile());
        EXPECT_EQ(dm.siLangDispatcher->fileName(), shippedLanguageFile());
        EXPECT_EQ(dm.siLangDispatcher->activeLanguage(), 1) << "English at start";
        dm.siLangDispatcher->setActiveLanguage(10);
        EXPECT_EQ(QCoreApplication::translate("TfrmZentaroDlgDatabaseNotExists", "Search"), "Suchen");
    }
    EXPECT_EQ(DMHalvard, nullptr);
    EXPECT_EQ(QCoreApplication::translate("TfrmZentaroDlgDatabaseNotExists", "Search"), "Search");
}

TEST_F(DataModuleHalvardTest, DatesAreIsoWhateverTheLocale)
{
    const QLocale saved;
    // The German default is in force only while the module is constructed, the moment at which a
    // format could pick up the locale. It is restored before any check, so a failure cannot leave
    // it set for later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TDMHalvard dm(nullptr, tempPath("none.sil"));
    QLocale::setDefault(saved);
    EXPECT_EQ(dm.DateFormat.toText(QDate(2023, 3, 5)), "2023-03-05");
    EXPECT_EQ(dm.DateFormat.toDate("2023-03-05"), QDate(2023, 3, 5));
    EXPECT_FALSE(dm.DateFormat.toDate("05.03.2023").isValid());
    EXPECT_EQ(dm.DateFormat.toText(QDate()), "");
}

TEST_F(DataModuleHalvardTest, StatusPicturesAndStylesAsData)
{
    TDMHalvard dm(nullptr, tempPath("none.sil"));
    ASSERT_EQ(dm.ImageListStatusCustomColors.count(), 17);
    for (int i = 0; i < 17; ++i) {
        // Pixel (16, 8) lies in the middle of the 32 by 16 swatch, away from any frame along its
        // edge.
        const QImage swatch = dm.ImageListStatusCustomColors.image(i).toImage();
        EXPECT_EQ(swatch.size(), QSize(32, 16));
        EXPECT_EQ(swatch.pixelColor(16, 8), TDMHalvard::statusColors().at(i)) << i;
    }
    EXPECT_EQ(TDMHalvard::statusColors().first(), QColor("#F4AF1A"));
    EXPECT_EQ(TDMHalvard::statusColors().last(), QColor("#020202"));
    EXPECT_TRUE(dm.ImageListStatusCustomColors.image(-1).isNull()) << "-1 is no swatch";
    EXPECT_EQ(dm.ImageListStatusCustom32.count(), 34);
    EXPECT_EQ(dm.ImageListStatus32.count(), 104);

    EXPECT_EQ(dm.csRed.background, QColor(255, 151, 151));
    EXPECT_EQ(dm.csRowSortField.background, QColor(242, 242, 242));
    EXPECT_FALSE(dm.csRowNone.hasBackground());
    EXPECT_TRUE(dm.scVerticalGridGroup.bold);
    EXPECT_EQ(dm.scBlueLight.background, QColor(217, 229, 243));
    EXPECT_EQ(dm.csBlackSmall.pointSize, 7);
    EXPECT_EQ(dm.SkinController.SkinName, "Office2010Blue");
    EXPECT_FALSE(dm.SkinController.NativeStyle);
}

} // namespace
