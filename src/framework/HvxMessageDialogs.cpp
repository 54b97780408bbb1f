/*
 * Turns a message request into a modal QMessageBox and the button pressed back into the answer.
 * Both methods of QtMessageService lead to ShowMessageBox without a parent and differ chiefly in
 * the last argument, which decides what Escape and the close box answer. The table kButtons serves
 * both directions: it picks the standard buttons before the dialog runs and translates the pressed
 * one afterwards, so a button missing there could be neither shown nor returned.
 */
#include "framework/HvxMessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

struct ButtonMap
{
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
};

// Buttons in the order the dialog lists them.
constexpr ButtonMap kButtons[] = {
    {TMsgDlgBtn::mbYes, QMessageBox::Yes},
    {TMsgDlgBtn::mbNo, QMessageBox::No},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore},
    {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll},
    {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll},
    {TMsgDlgBtn::mbClose, QMessageBox::Close},
};

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString MessageCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QCoreApplication::translate("MessageDialogs", "Warning");
    case TMsgDlgType::mtError: return QCoreApplication::translate("MessageDialogs", "Error");
    case TMsgDlgType::mtInformation: return QCoreApplication::translate("MessageDialogs", "Information");
    case TMsgDlgType::mtConfirmation: return QCoreApplication::translate("MessageDialogs", "Confirm");
    }
    return QString();
}

TModalResult ShowMessageBox(QWidget* parent, TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                            TMsgDlgBtn defaultButton, const QString& caption, bool AEscapeAnswersNone)
{
    // With OK filled in for an empty set, CautiousAnswer below has a button to give to Escape.
    if (buttons == TMsgDlgButtons())
        buttons = TMsgDlgBtn::mbOK;
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setIcon(iconOf(type));
    box.setWindowTitle(caption.isEmpty() ? MessageCaption(type) : caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QMessageBox::StandardButtons standard;
    for (const ButtonMap& m : kButtons)
        if (buttons.testFlag(m.button))
            standard |= m.standard;
    box.setStandardButtons(standard);
    // A default that is not among the buttons is ignored, and Qt picks the default itself.
    for (const ButtonMap& m : kButtons)
        if (m.button == defaultButton && buttons.testFlag(m.button))
            box.setDefaultButton(m.standard);
    if (AEscapeAnswersNone) {
        // Escape and the close box press a button of no answer that is never shown.
        QPushButton* none = box.addButton(QString(), QMessageBox::RejectRole);
        // Qt takes only a button that belongs to the box as its escape button, hence one is added
        // and then hidden.
        none->hide();
        box.setEscapeButton(none);
    } else {
        // Escape and the close box give the most cautious answer offered.
        const TMsgDlgBtn escape = CautiousAnswer(buttons, TMsgDlgBtn::mbNone);
        // CautiousAnswer got mbNone instead of the caller's default, so with Yes and No and the
        // default Yes, Escape still answers No. With OK alone it answers OK.
        for (const ButtonMap& m : kButtons)
            if (m.button == escape)
                box.setEscapeButton(m.standard);
    }
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return TMsgDlgBtn::mbNone;
    const QMessageBox::StandardButton pressed = box.standardButton(const_cast<QAbstractButton*>(clicked));
    // The hidden button is no standard button: standardButton gives NoButton for it, no entry
    // matches, and the answer is mbNone.
    for (const ButtonMap& m : kButtons)
        if (m.standard == pressed)
            return m.button;
    return TMsgDlgBtn::mbNone;
}

TModalResult QtMessageService::showMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                                           TMsgDlgBtn defaultButton, const QString& caption)
{
    return ShowMessageBox(nullptr, type, text, buttons, defaultButton, caption);
}

TModalResult QtMessageService::askQuestion(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                                           TMsgDlgBtn defaultButton)
{
    return ShowMessageBox(nullptr, type, text, buttons, defaultButton, QString(), true);
}
