// Not a check: shows the two web catalog dialogs for a look under a real display.
// ZENTARO_DIALOG: 0 the submission dialog, 1 its progress box at step 3 (the upload, held at
// 99 % as before the server's confirmation), 2 the account dialog, 3 the auction searches.
//
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_DIALOG=1 build/tests/test_webcatalog --gtest_also_run_disabled_tests --gtest_filter='WebCatalogDialogsShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "data/ZentaroColnectSubmit.h"
#include "framework/HvxSettings.h"
#include "webcatalog/FormZentaroColnectSendData.h"
#include "webcatalog/FormZentaroDlgOnlineAuctions.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WebCatalogDialogsShowcase : public DataModuleTest
{
};

TEST_F(WebCatalogDialogsShowcase, DISABLED_ShowsTheDialogs)
{
    // The sample collection, for the dialog's count of the items to send.
    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    ASSERT_TRUE(dm->SetConnection(path));
    const int which = qEnvironmentVariableIntValue("ZENTARO_DIALOG");
    std::unique_ptr<QWidget> shown;
    if (which == 0 || which == 1) {
        auto dialog = std::make_unique<TfrmZentaroColnectSendData>();
        dialog->FiMainFormItems = 1250;
        dialog->FiAllItems = 4380;
        dialog->FiSelectedItems = 3;
        dialog->FstItemsIDs = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        dialog->InitSubmitOptions();
        dialog->show();
        if (which == 1) {
            auto* box = new TfrmZentaroDlgProgressWithStopButton(dialog.get());
            box->labStatus->setText(SubmitStepCaption(3, QStringLiteral("Uploading Data...")));
            box->ProgressBar->setMaximum(100);
            box->ProgressBar->setValue(99);
            box->show();
        }
        shown = std::move(dialog);
    } else if (which == 2) {
        auto dialog = std::make_unique<TfrmZentaroColnectAccount>();
        dialog->show();
        shown = std::move(dialog);
    } else {
        auto dialog = std::make_unique<TfrmZentaroDlgOnlineAuctions>();
        dialog->FCountry = QStringLiteral("Austria");
        dialog->FYear = QStringLiteral("1995");
        dialog->FWorldCoinsNo = QStringLiteral("KM# 2921");
        dialog->FCatalogNo = QStringLiteral("ANK 312");
        dialog->show();
        shown = std::move(dialog);
    }
    QTimer::singleShot(20000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
