// Not a check: shows "Save Filter" (ZENTARO_DIALOG=save, the default) or "Load Filter"
// (ZENTARO_DIALOG=load) with three saved names, for a look under a real display;
// ZENTARO_GERMAN=1 shows them in German. ZENTARO_OPEN=1 opens the drop-down list.
//
//   screenshot out.png 5 -- env QT_QPA_PLATFORM=xcb ZENTARO_DIALOG=load build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='SavedFilterDialogsShowcase.*'

#include "collection/FormZentaroCollectionFilterLoad.h"
#include "collection/FormZentaroCollectionFilterSave.h"
#include "framework/DataModuleHalvard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SavedFilterDialogsShowcase, DISABLED_ShowsTheDialog)
{
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    if (qEnvironmentVariableIntValue("ZENTARO_GERMAN") == 1) {
        DMHalvard->siLangDispatcher->loadAllFromFile(
            QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
    }
    const QStringList names = {QStringLiteral("Austria, Have"), QStringLiteral("Gold coins before 1900"),
                               QStringLiteral("Wish list")};
    std::unique_ptr<QDialog> dialog;
    QComboBox* combo = nullptr;
    if (qgetenv("ZENTARO_DIALOG") == "load") {
        auto load = std::make_unique<TfrmZentaroCollectionFilterLoad>();
        load->cbFilters->addItems(names);
        load->cbFilters->setCurrentIndex(0);
        combo = load->cbFilters;
        dialog = std::move(load);
    } else {
        auto save = std::make_unique<TfrmZentaroCollectionFilterSave>();
        save->slFilter = names;
        save->cbFilters->addItems(names);
        save->cbFilters->setEditText(QStringLiteral("Silver"));
        combo = save->cbFilters;
        dialog = std::move(save);
    }
    dialog->move(300, 200);
    dialog->show();
    if (qEnvironmentVariableIntValue("ZENTARO_OPEN") == 1)
        QTimer::singleShot(500, combo, [combo] { combo->showPopup(); });
    QTimer::singleShot(9000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
