/*
 * Passes each message of the logic layers to one replaceable service and hands back the button
 * chosen. The short calls end in MessageService, which reads the installed pointer anew each time,
 * so a service swapped in takes effect from the next message. While that pointer is null, a static
 * object logs the text and answers through CautiousAnswer, without waiting for anybody. The
 * pointer is atomic but not owning: whoever installs a service keeps it alive until it is
 * replaced.
 */
#include "framework/HvxInteraction.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QtDebug>

#include <atomic>

namespace {

const char* typeName(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return "warning";
    case TMsgDlgType::mtError: return "error";
    case TMsgDlgType::mtInformation: return "information";
    case TMsgDlgType::mtConfirmation: return "confirmation";
    }
    return "message";
}

class QuietMessageService final : public IMessageService
{
public:
    TModalResult showMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                             TMsgDlgBtn defaultButton, const QString&) override
    {
        const TModalResult answer = CautiousAnswer(buttons, defaultButton);
        qInfo().noquote() << "message (" << typeName(type) << "), nobody to show it to:" << text;
        return answer;
    }
};

QuietMessageService g_quiet;
std::atomic<IMessageService*> g_service{nullptr};

} // namespace

IMessageService& MessageService()
{
    IMessageService* s = g_service.load();
    return s ? *s : g_quiet;
}

IMessageService* SetMessageService(IMessageService* service)
{
    return g_service.exchange(service);
}

TModalResult CautiousAnswer(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    if (defaultButton != TMsgDlgBtn::mbNone && buttons.testFlag(defaultButton))
        return defaultButton;
    // The list order is the ranking: Yes and No without a usable default give No; Yes and YesToAll
    // give Yes. An empty set falls through to mbNone.
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbAbort,
                         TMsgDlgBtn::mbClose, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbRetry,
                         TMsgDlgBtn::mbYes, TMsgDlgBtn::mbYesToAll})
        if (buttons.testFlag(b))
            return b;
    return TMsgDlgBtn::mbNone;
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    return MessageService().showMessage(type, text, buttons, defaultButton);
}

void ShowError(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
}

void ShowWarning(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK);
}

void ShowInformation(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK);
}

TModalResult AskConfirmation(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    return MessageDlg(text, TMsgDlgType::mtConfirmation, buttons, defaultButton);
}

THourglass::THourglass()
{
    // The cursor belongs to the user-interface thread of a GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Qt stacks override cursors, so the destructor may pop one only when this guard has
        // pushed one.
        m_active = true;
    }
}

THourglass::~THourglass()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
}

TModalResult AskQuestion(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    return MessageService().askQuestion(TMsgDlgType::mtConfirmation, text, buttons, defaultButton);
}
