// Not a check: shows the wizard "Import from Text File" on one of its pages, for a look under a
// real display. ZENTARO_PAGE: 0 parameters, 1 mapping, 2 importing (held at line 40 of 100),
// 3 result.
//
//   screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb ZENTARO_PAGE=1 build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='ImportTextWizardShowcase.*'

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroTextImport.h"
#include "reports/FormZentaroImportDataFromTXT.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

class ImportTextWizardShowcase : public DataModuleTest
{
};

TEST_F(ImportTextWizardShowcase, DISABLED_ShowsAPage)
{
    const QString path = newDatabase();
    ASSERT_TRUE(dm->SetConnection(path));
    TDMZentaroList lists;
    const QString file = tempPath(QStringLiteral("coins.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"Name\";\"Country\";\"Year of Issue\";\"Denomination\";\"Catalog No.\";\"Have - Quantity\";\"Price\"\r\n");
        for (int i = 1; i <= 100; ++i)
            f.write(QStringLiteral("\"Coin %1\";\"Austria\";\"%2\";\"%3 Euro\";\"KM# %4\";\"1\";\"2.5\"\r\n")
                        .arg(i).arg(1990 + i % 30).arg(1 + i % 2).arg(3000 + i).toUtf8());
    }
    const int page = qBound(0, qEnvironmentVariableIntValue("ZENTARO_PAGE"), 3);
    TfrmZentaroImportDataFromTXT wizard;
    wizard.dbeDestinationFile->setText(file);
    wizard.show();
    if (page >= 1)
        wizard.btnNext->click();
    if (page == 2) {
        // Held on the importing page at line 40 until the window goes.
        auto shown = wizard.importer().progress;
        wizard.importer().progress = [&](int line, int count) {
            shown(line, count);
            if (line == 40) {
                QTimer::singleShot(9000, qApp, &QApplication::quit);
                QApplication::exec();
                wizard.FForcedStop = true;
            }
        };
    }
    if (page >= 2)
        wizard.btnNext->click();
    QTimer::singleShot(9000, qApp, &QApplication::quit);
    if (page != 2)
        QApplication::exec();
}

}  // namespace
