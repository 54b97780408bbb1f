/*
 * Checks the wait boxes and the missing-database dialog, both directly and through WaitUi(), the
 * interface the program logic uses. Without installed windows WaitUi() works silently;
 * installWaitBoxWindows() makes the same calls open real widgets, and the fixture resets that
 * after a test. A show call returns a handle whose lifetime is the box's time on screen. The last
 * tests switch the language under open windows and compare the texts the windows ask for with the
 * shipped language file.
 */
#include "databasewindows/FormZentaroDlgDatabaseNotExists.h"
#include "databasewindows/FormZentaroDlgLoading.h"
#include "databasewindows/FormZentaroDlgLoadingMsgOnly.h"
#include "databasewindows/FormZentaroDlgProgress.h"
#include "databasewindows/FormZentaroWaitBoxes.h"
#include "platform/text/Translation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

QList<QWidget*> openBoxes()
{
    // Counts visible top-level windows of the common wait-box base class. A box with an owner is
    // found too, because a dialog stays a window of its own even with a parent.
    QList<QWidget*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<TfrmZentaroDlgWaitBase*>(w))
            boxes << w;
    return boxes;
}

// Restores the silent stand-in and English after each test.
class WaitBoxes : public ::testing::Test
{
protected:
    void TearDown() override { SetWaitUi(nullptr); }
};

TEST_F(WaitBoxes, TheThreeBoxesOpenAndCloseThroughTheLogicInterface)
{
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    installWaitBoxWindows(&owner);
    ASSERT_TRUE(openBoxes().isEmpty());
    {
        // The returned handle keeps the box open. Leaving the block destroys the handle, and the
        // check after the block expects the box to be gone with it.
        auto loading = WaitUi().showLoading();
        ASSERT_EQ(openBoxes().size(), 1);
        auto* box = qobject_cast<TfrmZentaroDlgLoading*>(openBoxes().first());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->size(), QSize(390, 149));
        EXPECT_EQ(box->labLoading->text(), "Loading ...");
        EXPECT_EQ(box->parentWidget(), &owner);
        loading->refresh();
    }
    EXPECT_TRUE(openBoxes().isEmpty());
    {
        auto status = WaitUi().showStatus("Opening Database...");
        ASSERT_EQ(openBoxes().size(), 1);
        auto* box = qobject_cast<TfrmZentaroDlgLoadingMsgOnly*>(openBoxes().first());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->labStatus->text(), "Opening Database...");
        // The text changes in place: the same box pointer shows it, with no second window.
        status->setStatus("Updating Database...");
        EXPECT_EQ(box->labStatus->text(), "Updating Database...");
    }
    EXPECT_TRUE(openBoxes().isEmpty());
    {
        auto progress = WaitUi().showProgress("Checking Database...", 3);
        ASSERT_EQ(openBoxes().size(), 1);
        auto* box = qobject_cast<TfrmZentaroDlgProgress*>(openBoxes().first());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->ProgressBar->maximum(), 3);
        EXPECT_EQ(box->ProgressBar->value(), 0);
        // Two steps from 0 of 3 give 2; the jump to 10 below is then cut to the maximum of 3.
        progress->step();
        progress->step();
        EXPECT_EQ(box->ProgressBar->value(), 2);
        progress->setPosition(10);  // past the end: the bar stays full
        EXPECT_EQ(box->ProgressBar->value(), 3);
        EXPECT_EQ(box->labStatus->text(), "Checking Database...");
        EXPECT_EQ(box->ProgressBar->size(), QSize(269, 25));
        EXPECT_FALSE(box->tmrFormRefresh->isActive());
    }
    EXPECT_TRUE(openBoxes().isEmpty());
}

TEST_F(WaitBoxes, WithoutWindowsTheLogicRunsSilently)
{
    auto box = WaitUi().showProgress("x", 5);
    box->step();
    EXPECT_EQ(box->position(), 1);
    EXPECT_TRUE(openBoxes().isEmpty());
    // With nobody to ask, the question answers itself with Cancel.
    EXPECT_EQ(WaitUi().askDatabaseNotExists("a.fdb", "/x/a.fdb"), MissingDatabaseChoice::Cancel);
}

TEST_F(WaitBoxes, RefreshViewLeavesTheLoadingBoxAsItIs)
{
    TfrmZentaroDlgLoading box;
    box.show();
    // The box is compared pixel by pixel. Events are processed in each round so that a repaint
    // caused by RefreshView has taken place before the second grab.
    const QImage before = box.grab().toImage();
    for (int i = 0; i < 3; ++i) {
        box.RefreshView();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(box.grab().toImage(), before);
}

TEST_F(WaitBoxes, EveryButtonOfTheMissingDatabaseDialogClosesWithOk)
{
    struct { const char* button; int type; } cases[] = {{"btnSearch", 0}, {"btnRemove", 1}, {"btnCancel", 2}};
    for (const auto& c : cases) {
        TfrmZentaroDlgDatabaseNotExists dialog;
        dialog.labDatabase->setText("Coins.fdb");
        dialog.labPath->setText("/home/user/Documents/Zentaro/Coins.fdb");
        // -1 is none of the three choices, so the value checked below must have been written by
        // the click.
        dialog.FiType = -1;
        // open() returns at once, unlike exec(), so the test can click and look at the dialog
        // itself.
        dialog.open();
        auto* button = dialog.findChild<QPushButton*>(c.button);
        ASSERT_TRUE(button) << c.button;
        EXPECT_EQ(button->toolTip(), button->text()) << "hints are set on show";
        button->click();
        EXPECT_FALSE(dialog.isVisible());
        // The result is Accepted even for Cancel. A caller has to read FiType to learn the choice.
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.button;
        EXPECT_EQ(dialog.FiType, c.type) << c.button;
    }
    TfrmZentaroDlgDatabaseNotExists dialog;
    dialog.FiType = -1;
    dialog.open();
    // Rejecting counts as the Cancel button: the result is still Accepted and FiType becomes 2.
    dialog.reject();  // Escape
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FiType, 2);
}

TEST_F(WaitBoxes, TheMissingDatabaseQuestionReturnsTheChoice)
{
    installWaitBoxWindows(nullptr);
    // Queued first, because askDatabaseNotExists blocks until the dialog closes; the click then
    // happens inside that wait.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmZentaroDlgDatabaseNotExists*>(w); d && d->isVisible()) {
                EXPECT_EQ(d->labDatabase->text(), "Coins.fdb");
                d->btnRemove->click();
            }
    });
    // btnRemove sets FiType 1, which comes back through the interface as Remove.
    EXPECT_EQ(WaitUi().askDatabaseNotExists("Coins.fdb", "/data/Coins.fdb"), MissingDatabaseChoice::Remove);
}

// ---- Languages --------------------------------------------------------------------------

TEST(WaitBoxLanguages, SwitchingToGermanRetranslatesAnOpenDialog)
{
    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile())) << shippedLanguageFile().toStdString();

    TfrmZentaroDlgDatabaseNotExists dialog;
    dialog.labDatabase->setText("Coins.fdb");
    dialog.show();
    // Two boxes of one class: the first keeps its built-in text and must be translated, the second
    // shows a caller's text and must not be touched.
    TfrmZentaroDlgLoadingMsgOnly initial, callerText;
    callerText.labStatus->setText("Opening Database...");
    initial.show();
    callerText.show();

    dispatcher.setActiveLanguage(10);
    // Delivers change events still in the queue before the texts are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Datenbank existiert nicht");
    EXPECT_EQ(dialog.btnSearch->text(), "Suchen");
    EXPECT_EQ(dialog.btnSearch->toolTip(), "Suchen");
    EXPECT_EQ(dialog.labDatabase->text(), "Coins.fdb") << "the caller's values stay";
    EXPECT_EQ(initial.labStatus->text(), "Wird geladen ...");
    EXPECT_EQ(callerText.labStatus->text(), "Opening Database...");

    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.btnCancel->text(), "Cancel");
    EXPECT_EQ(initial.labStatus->text(), "Loading ...");
}

// Records every (context, text) a window asks to have translated.
class RecordingTranslator : public QTranslator
{
public:
    // Returning a null string means "no translation", so the window falls back to the source text
    // while the request is noted. The method is const, hence the mutable set.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // The prefix leaves out Qt's own contexts.
        if (context && source && QByteArray(context).startsWith("Tfrm"))
            asked.insert({QString::fromUtf8(context), QString::fromUtf8(source)});
        return QString();
    }
    // A QTranslator with no loaded data counts as empty, and installTranslator would then report
    // failure.
    bool isEmpty() const override { return false; }
    mutable QSet<QPair<QString, QString>> asked;
};

TEST(WaitBoxLanguages, GermanIsCompleteForTheseWindows)
{
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    {
        // Constructing the windows is enough to make them ask for their texts; they need not be
        // shown.
        TfrmZentaroDlgLoading a;
        TfrmZentaroDlgLoadingMsgOnly b;
        TfrmZentaroDlgProgress c;
        TfrmZentaroDlgDatabaseNotExists d;
    }
    QCoreApplication::removeTranslator(&recorder);
    // A lower bound on the texts seen. Without it an empty set would pass the loop below
    // unchecked.
    ASSERT_GE(recorder.asked.size(), 9);

    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    for (const auto& [context, source] : recorder.asked)
        EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();
}

} // namespace
