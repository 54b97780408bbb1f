#pragma once

// File choices as the logic layers see them. The shell installs the real dialogs at program
// start (installFileDialogWindows in databasewindows/FormZentaroFileDialogs.h); until then,
// and in headless tests, a silent stand-in answers every question with "cancelled".

#include <QString>

class HvxFileDialogs
{
public:
    virtual ~HvxFileDialogs() = default;
    // An existing file chosen by the user, or the empty text when the dialog was cancelled.
    // filter: Qt's form, e.g. "Zentaro Database (*.fdb)".
    virtual QString getOpenFileName(const QString& caption, const QString& startFolder, const QString& filter) = 0;
    // A file name to save under, in an existing folder, or the empty text when the dialog was
    // cancelled. An existing file is offered without asking; the caller decides. The default
    // answers "cancelled".
    virtual QString getSaveFileName(const QString& caption, const QString& startFolder, const QString& filter)
    {
        (void)caption;
        (void)startFolder;
        (void)filter;
        return QString();
    }
    // An existing folder chosen by the user, or the empty text when the dialog was cancelled.
    // The dialog opens at startFolder. The default answers "cancelled".
    virtual QString getExistingDirectory(const QString& caption, const QString& startFolder)
    {
        (void)caption;
        (void)startFolder;
        return QString();
    }
};

// The installed dialogs, or the silent stand-in.
HvxFileDialogs& FileDialogs();
// Installs the dialogs (not owned; nullptr brings back the stand-in).
void SetFileDialogs(HvxFileDialogs* dialogs);
