/*
 * Answers the program's three file questions with modal Qt dialogs. Each method builds its dialog
 * over the current owner, runs it and returns the first chosen path, or a null string when the
 * user cancels. installFileDialogWindows registers one shared instance, whose owner can be changed
 * later.
 */
#include "databasewindows/FormZentaroFileDialogs.h"

#include <QFileDialog>

QString TZentaroFileDialogWindows::getOpenFileName(const QString& caption, const QString& startFolder,
                                                   const QString& filter)
{
    QFileDialog dialog(m_owner.data(), caption, startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString TZentaroFileDialogWindows::getSaveFileName(const QString& caption, const QString& startFolder,
                                                   const QString& filter)
{
    QFileDialog dialog(m_owner.data(), caption, startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file's path comes back without a question, so asking before it is replaced is
    // left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString TZentaroFileDialogWindows::getExistingDirectory(const QString& caption, const QString& startFolder)
{
    QFileDialog dialog(m_owner.data(), caption, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

TZentaroFileDialogWindows& installFileDialogWindows(QWidget* owner)
{
    // Built on the first call and kept until the program ends, so the pointer passed to
    // SetFileDialogs stays valid; a further call only changes the owner.
    static TZentaroFileDialogWindows windows;
    windows.setOwner(owner);
    SetFileDialogs(&windows);
    return windows;
}
