// Not a check: shows "Find And Replace" in the middle of a run (the progress line with its bar
// and count), held there for a few seconds, for a look under a real display.
//
//   screenshot out.png 5 -- env QT_QPA_PLATFORM=xcb build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='FindAndReplaceShowcase.*'

#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollectionFindAndReplace.h"
#include "data/DataModuleZentaroTemp.h"
#include "framework/DataModuleHalvard.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace {

class FindAndReplaceShowcase : public DataModuleTest
{
};

TEST_F(FindAndReplaceShowcase, DISABLED_ShowsARun)
{
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    const QString path = newDatabase();
    attach(path)->execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 3000) DO BEGIN "
        "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, MINT, COMPOSITION, SYNC) VALUES (:I, 'G' || :I, "
        "'Crown ' || :I, IIF(MOD(:I, 3) = 0, 'Paris', 'Vienna'), 'Silver', 0); I = I + 1; END END"));
    ASSERT_TRUE(dm->SetConnection(path));
    TDMZentaroTemp temp;
    TfrmZentaroCollectionFindAndReplace w;
    w.FiAllItems = 3000;
    w.FiMainFormItems = 3000;
    w.FiSelectedItems = 12;
    w.move(200, 120);
    w.show();
    w.rbAllRecords->setChecked(true);
    w.dbeFind->setText(QStringLiteral("Paris"));
    w.dbeReplace->setText(QStringLiteral("Lutetia"));
    for (int i = 0; i < w.lstFieldList->count(); ++i)
        if (w.lstFieldList->item(i)->data(Qt::UserRole + 1).toString() == QLatin1String("MINT")
            || w.lstFieldList->item(i)->data(Qt::UserRole + 1).toString() == QLatin1String("COMPOSITION"))
            w.lstFieldList->item(i)->setCheckState(Qt::Checked);
    // Holds the run for a while once its bar has moved, so that the screenshot catches it.
    bool held = false;
    std::function<void()> hold = [&] {
        if (!held && w.ProgressBar->value() >= 400) {
            held = true;
            QEventLoop loop;
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            return;
        }
        if (!held)
            QTimer::singleShot(0, &w, hold);
    };
    QTimer::singleShot(300, &w, [&] {
        QTimer::singleShot(0, &w, hold);
        w.btnReplaceClick();
        QApplication::quit();
    });
    QApplication::exec();
}

} // namespace
