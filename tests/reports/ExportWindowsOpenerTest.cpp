// The export windows as the collection page opens them: each installed opener shows its window
// modally with the hand-over in its public fields.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroTemp.h"
#include "framework/ZentaroExportWindows.h"
#include "reports/FormZentaroExportDataToHTML.h"
#include "reports/FormZentaroExportDataToTXT.h"
#include "reports/FormZentaroExportImages.h"
#include "reports/ZentaroExportWindows.h"

#include <QApplication>
#include <QTimer>

namespace {

// Opens the export windows through their installed openers and looks at each one from inside the
// modal call. installExportWindows() fills the opener table, OpenZentaroExportWindow() shows one
// window, and openAndLook() catches it, hands it to a check and closes it. The test fills the
// single handOver member once and passes it to the three windows, so their public fields are
// compared with the same values. The opener table outlives a test, which is why TearDown() empties
// it again.
class ExportWindowsOpenerTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The settings paths are set before a window opens, so both data windows find them in
        // place under UserStuffPath.
        Settings->IniExportHTMLUserSettings = Settings->UserStuffPath + QStringLiteral("ExportHTML.ini");
        Settings->IniExportTXTUserSettings = Settings->UserStuffPath + QStringLiteral("ExportTXT.ini");
        ASSERT_TRUE(dm->SetConnection(newDatabase()));
        temp = std::make_unique<TDMZentaroTemp>();
        installExportWindows();
    }
    void TearDown() override
    {
        // Walks the enum by number from 0 to ZentaroExportWindowCount - 1, so a window added to
        // the enum is cleared here without a change.
        for (int w = 0; w < ZentaroExportWindowCount; ++w)
            SetZentaroExportWindowOpener(TZentaroExportWindow(w), nullptr);
        temp.reset();
        DataModuleTest::TearDown();
    }
    // Opens AWindow and runs ALook on the modal window found, then closes it.
    void openAndLook(TZentaroExportWindow AWindow, const std::function<void(QWidget*)>& ALook)
    {
        // Stays false when no modal window came up, which the last line of this method turns into
        // a failure.
        bool looked = false;
        // The opening call blocks until the window closes, so the look must run from the window's
        // own event loop. The poll starts with a 0 ms timer and tries again every 10 ms until a
        // modal window is active.
        std::function<void()> poll = [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // An ASSERT that fails inside ALook leaves only that lambda; the reject() below
                // still runs and ends the modal loop, so a failed look does not hang the test.
                ALook(modal);
                looked = true;
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            QTimer::singleShot(10, poll);
        };
        QTimer::singleShot(0, poll);
        OpenZentaroExportWindow(AWindow, nullptr, handOver);
        EXPECT_TRUE(looked);
    }

    std::unique_ptr<TDMZentaroTemp> temp;
    TZentaroExportHandOver handOver;
};

TEST_F(ExportWindowsOpenerTest, EachWindowIsShownModallyWithTheFieldsItTakes)
{
    for (int w = 0; w < ZentaroExportWindowCount; ++w)
        EXPECT_TRUE(ZentaroExportWindowInstalled(TZentaroExportWindow(w)));
    // The three counts differ (10, 7, 2), so a window that takes the wrong one fails its
    // comparison.
    handOver.FiAllItems = 10;
    handOver.FiMainFormItems = 7;
    handOver.FiSelectedItems = 2;
    handOver.FsMainFormFilter = QStringLiteral(" WHERE (COL.ISSUED_YEAR = 1990) ");
    handOver.FsMainFormSortOrder = QStringLiteral(" ORDER BY COL.NAME_SORT ");
    // The ids are out of numeric order on purpose of the comparison: list equality also fails when
    // a window sorts them.
    handOver.FstItemsIDs = {QStringLiteral("4"), QStringLiteral("1")};
    handOver.FstExportFieldsMainForm = {QStringLiteral("NAME"), QStringLiteral("ISSUED_YEAR")};
    handOver.FstExportFieldsQuantitiesMainForm = {QStringLiteral("CONDITION")};
    handOver.FstExportFieldsPurchasesMainForm = {QStringLiteral("PURCHASE_DATE")};
    handOver.FstExportFieldsSalesMainForm = {QStringLiteral("SALE_DATE")};
    handOver.FstMainFormSortFields = {QStringLiteral("NAME")};

    openAndLook(TZentaroExportWindow::ExportDataToTXT, [&](QWidget* AWindow) {
        auto* w = qobject_cast<TfrmZentaroExportDataToTXT*>(AWindow);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FiAllItems, 10);
        EXPECT_EQ(w->FiMainFormItems, 7);
        EXPECT_EQ(w->FiSelectedItems, 2);
        EXPECT_EQ(w->FsMainFormFilter, handOver.FsMainFormFilter);
        EXPECT_EQ(w->FsMainFormSortOrder, handOver.FsMainFormSortOrder);
        EXPECT_EQ(w->FstItemsIDs, handOver.FstItemsIDs);
        EXPECT_EQ(w->FstExportFieldsMainForm, handOver.FstExportFieldsMainForm);
        EXPECT_EQ(w->FstExportFieldsQuantitiesMainForm, handOver.FstExportFieldsQuantitiesMainForm);
        EXPECT_EQ(w->FstExportFieldsPurchasesMainForm, handOver.FstExportFieldsPurchasesMainForm);
        EXPECT_EQ(w->FstExportFieldsSalesMainForm, handOver.FstExportFieldsSalesMainForm);
    });
    openAndLook(TZentaroExportWindow::ExportDataToHTML, [&](QWidget* AWindow) {
        auto* w = qobject_cast<TfrmZentaroExportDataToHTML*>(AWindow);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FiMainFormItems, 7);
        EXPECT_EQ(w->FsMainFormSortOrder, handOver.FsMainFormSortOrder);
        EXPECT_EQ(w->FstItemsIDs, handOver.FstItemsIDs);
        EXPECT_EQ(w->FstExportFieldsMainForm, handOver.FstExportFieldsMainForm);
    });
    openAndLook(TZentaroExportWindow::ExportImages, [&](QWidget* AWindow) {
        auto* w = qobject_cast<TfrmZentaroExportImages*>(AWindow);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FiSelectedItems, 2);
        EXPECT_EQ(w->FsMainFormFilter, handOver.FsMainFormFilter);
        EXPECT_EQ(w->FstItemsIDs, handOver.FstItemsIDs);
        EXPECT_EQ(w->FstMainFormSortFields, handOver.FstMainFormSortFields);
    });
}

} // namespace
