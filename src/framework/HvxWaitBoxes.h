#pragma once

// Wait and progress boxes and the missing-database question, as the logic layers see them.
//
// Logic code shows a box by asking WaitUi() for it and closes it by dropping the returned
// object. The shell installs the real boxes at program start (installWaitBoxWindows in
// databasewindows/FormZentaroWaitBoxes.h); until then, and in headless tests, a silent
// stand-in shows nothing and answers the missing-database question with "Cancel".

#include <QString>

#include <memory>

// The loading box and the one-line status box.
class HvxWaitBox
{
public:
    virtual ~HvxWaitBox() = default;
    // The status line (the loading box has a fixed text and ignores it).
    virtual void setStatus(const QString& text) = 0;
    // Lets the box repaint between steps of the caller's work.
    virtual void refresh() = 0;
};

// A text and a progress bar for long loops.
class HvxProgressBox
{
public:
    virtual ~HvxProgressBox() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual int position() const = 0;
    // Advances the bar by one step.
    void step() { setPosition(position() + 1); }
    // Lets the box repaint between steps of the caller's work.
    virtual void refresh() = 0;
};

// The user's answer about a remembered database file that no longer exists.
enum class MissingDatabaseChoice { Search = 0, Remove = 1, Cancel = 2 };

class HvxWaitUi
{
public:
    virtual ~HvxWaitUi() = default;
    // The loading box ("Loading ...") while a large query opens.
    virtual std::unique_ptr<HvxWaitBox> showLoading() = 0;
    // The status box with one line, e.g. "Opening Database...".
    virtual std::unique_ptr<HvxWaitBox> showStatus(const QString& text) = 0;
    // The progress box with a text and a bar from 0 to maximum.
    virtual std::unique_ptr<HvxProgressBox> showProgress(const QString& text, int maximum) = 0;
    // Asks what to do with a database file that is gone (modal).
    virtual MissingDatabaseChoice askDatabaseNotExists(const QString& databaseName, const QString& path) = 0;
};

// The installed boxes, or the silent stand-in.
HvxWaitUi& WaitUi();
// Installs the boxes the program shows; nullptr brings back the silent stand-in. The caller
// keeps ownership and uninstalls before destroying it.
void SetWaitUi(HvxWaitUi* ui);
