#include "databasewindows/FormZentaroFileDialogs.h"
#include "support/TempDirTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

namespace {

class FileDialogWindows : public TempDirTest
{
protected:
    void TearDown() override { SetFileDialogs(nullptr); }

    // Answers the next open dialog: chooses file (or cancels when empty) once it is shown.
    void answerNextDialog(const QString& file)
    {
        // A zero timer fires from the dialog's own event loop. While no file dialog is the active
        // modal widget, the function queues itself again, so it polls until one appears.
        QTimer::singleShot(0, [this, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                answerNextDialog(file);  // not shown yet
                return;
            }
            seenFolder = dialog->directory().absolutePath();
            seenFilters = dialog->nameFilters();
            seenMode = dialog->fileMode();
            if (file.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(file);
                // QFileDialog::accept is protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    }

    QString seenFolder;
    QStringList seenFilters;
    QFileDialog::FileMode seenMode = QFileDialog::AnyFile;
};

} // namespace

TEST_F(FileDialogWindows, TheOpenDialogReturnsTheChosenFileOrNothing)
{
    const QString file = tempPath("Euro.fdb");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // The silent stand-in cancels.
    EXPECT_TRUE(FileDialogs().getOpenFileName("Open", tempDir(), "Zentaro Database (*.fdb)").isEmpty());

    installFileDialogWindows();
    answerNextDialog(file);
    EXPECT_EQ(FileDialogs().getOpenFileName("Open", tempDir(), "Zentaro Database (*.fdb)"), file);
    // The timer wrote these values while the dialog was open, so they show how it was set up.
    EXPECT_EQ(seenFolder, tempDir());
    EXPECT_EQ(seenFilters, QStringList{"Zentaro Database (*.fdb)"});

    answerNextDialog(QString());
    EXPECT_TRUE(FileDialogs().getOpenFileName("Open", tempDir(), "Zentaro Database (*.fdb)").isEmpty());
}

TEST_F(FileDialogWindows, TheFolderDialogOpensAtTheStartFolderAndReturnsAFolder)
{
    const QString start = tempPath("start");
    const QString chosen = tempPath("Coins #1");
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir().mkpath(chosen));

    EXPECT_TRUE(FileDialogs().getExistingDirectory("Destination Folder", start).isEmpty());  // the stand-in

    installFileDialogWindows();
    answerNextDialog(chosen);
    EXPECT_EQ(FileDialogs().getExistingDirectory("Destination Folder", start), chosen);
    EXPECT_EQ(seenFolder, start);
    EXPECT_EQ(seenMode, QFileDialog::Directory);

    answerNextDialog(QString());
    EXPECT_TRUE(FileDialogs().getExistingDirectory("Destination Folder", start).isEmpty());
}
