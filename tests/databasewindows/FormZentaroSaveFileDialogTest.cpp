// The save dialog behind HvxFileDialogs::getSaveFileName.

#include "databasewindows/FormZentaroFileDialogs.h"
#include "support/TempDirTest.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

namespace {

// Drives the real save dialog from a timer and keeps its settings in the fields below, which the
// test reads after getSaveFileName has returned.
class SaveDialogWindow : public TempDirTest
{
protected:
    void TearDown() override { SetFileDialogs(nullptr); }

    // Answers the next dialog once it is shown: chooses file, or cancels when it is empty.
    void answerNextDialog(const QString& file)
    {
        // Queued before the blocking call and run by the dialog's event loop; it queues itself
        // again until a file dialog is the active modal widget.
        QTimer::singleShot(0, [this, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                answerNextDialog(file);
                return;
            }
            acceptMode = dialog->acceptMode();
            // The Qt option is a negative, so it is turned round here.
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            title = dialog->windowTitle();
            if (file.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    }

    // This and the next field start at the opposite of what the test expects, so a timer that
    // never reached the dialog cannot pass.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
    QString title;
};

} // namespace

TEST_F(SaveDialogWindow, ReturnsTheChosenNameWithoutAskingAboutAnExistingFile)
{
    // The silent stand-in cancels.
    EXPECT_TRUE(FileDialogs().getSaveFileName("Create New Database", tempDir(), "Zentaro Database (*.fdb)").isEmpty());

    const QString existing = tempPath("Euro.fdb");
    QFile f(existing);
    // The file must exist, since Qt asks about overwriting just for names already on disk. With
    // that question on, accept would open a second box that nothing here answers.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    installFileDialogWindows();
    answerNextDialog(existing);
    EXPECT_EQ(FileDialogs().getSaveFileName("Create New Database", tempDir(), "Zentaro Database (*.fdb)"), existing);
    EXPECT_EQ(acceptMode, QFileDialog::AcceptSave);
    EXPECT_FALSE(confirmsOverwrite) << "the caller asks about replacing";
    EXPECT_EQ(title, "Create New Database");

    answerNextDialog(tempPath("new.fdb"));
    EXPECT_EQ(FileDialogs().getSaveFileName("Create New Database", tempDir(), "Zentaro Database (*.fdb)"), tempPath("new.fdb"));

    answerNextDialog(QString());
    EXPECT_TRUE(FileDialogs().getSaveFileName("Create New Database", tempDir(), "Zentaro Database (*.fdb)").isEmpty());
}
