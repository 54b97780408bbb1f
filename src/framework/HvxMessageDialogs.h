#pragma once

// The standard message dialog: QMessageBox with the icon of the message type, plain text only,
// the requested buttons, the default button focused, parented to the active window.
//
// QtMessageService implements the message interface of the logic layers; the program installs
// one at start (SetMessageService) and the logic shows every message through it.

#include "framework/HvxInteraction.h"

class QWidget;

class QtMessageService final : public IMessageService
{
public:
    TModalResult showMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                             TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone,
                             const QString& caption = QString()) override;
    TModalResult askQuestion(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                             TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone) override;
};

// Shows the dialog modally over `parent` (or the active window) and returns the button pressed.
TModalResult ShowMessageBox(QWidget* parent, TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                            TMsgDlgBtn defaultButton = TMsgDlgBtn::mbNone, const QString& caption = QString(),
                            bool AEscapeAnswersNone = false);

// The caption a message type gets when none is given: "Warning", "Error", "Information", "Confirm".
QString MessageCaption(TMsgDlgType type);
