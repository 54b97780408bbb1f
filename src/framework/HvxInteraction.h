#pragma once

// What the logic layers ask of the user, behind small interfaces: the logic never creates a
// widget, so it runs headless in tests. The windows library installs the real implementations
// at start; tests install scripted ones that answer at once and record what was asked.
//
// Messages: the standard message dialog with an icon (error, warning, information, confirmation),
// a plain text (never rich text) and a set of buttons; the answer is the button pressed.
//
// Until an implementation is installed, a quiet stand-in writes each message to the log and
// answers with the default button, or else the most cautious one offered (Cancel, No, Ok...).

#include <QFlags>
#include <QString>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum class TMsgDlgBtn : unsigned {
    mbNone = 0,
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbClose = 0x400,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// The answer: the button that closed the dialog (mbNone when it was closed otherwise).
using TModalResult = TMsgDlgBtn;

class IMessageService
{
public:
    virtual ~IMessageService() = default;

    // Shows `text` with the icon of `type` and the buttons; `defaultButton` (one of them, or mbNone
    // for the first) has the focus. `caption` empty: the caption that fits the type.
    virtual TModalResult showMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                                     TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone,
                                     const QString& caption = QString()) = 0;

    // The same, for a question whose Escape key and close box answer mbNone, so that the caller
    // tells a dialog closed without an answer from every button. A service that cannot tell
    // them apart answers as showMessage does.
    virtual TModalResult askQuestion(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                                     TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone)
    {
        return showMessage(type, text, buttons, defaultButton);
    }
};

// The installed message service (never null: the quiet stand-in when none is installed).
IMessageService& MessageService();
// Installs `service` (not owned; nullptr restores the stand-in) and returns the one it replaces.
IMessageService* SetMessageService(IMessageService* service);

// The usual calls.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone);
void ShowError(const QString& text);         // error icon, OK
void ShowWarning(const QString& text);       // warning icon, OK
void ShowInformation(const QString& text);   // information icon, OK
// Confirmation icon with Yes and No (or the buttons given); the answer.
TModalResult AskConfirmation(const QString& text, TMsgDlgButtons buttons = TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo,
                             TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone);

// Confirmation icon with the buttons given; Escape and the close box answer mbNone.
TModalResult AskQuestion(const QString& text, TMsgDlgButtons buttons = TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo,
                         TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone);

// The answer a dialog gives when nobody can answer it: `defaultButton` when it is one of the
// buttons, else the most cautious button offered.
TModalResult CautiousAnswer(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);

// Hourglass cursor for the lifetime of the guard (does nothing without a GUI application).
class THourglass
{
public:
    THourglass();
    ~THourglass();
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    bool m_active = false;
};
