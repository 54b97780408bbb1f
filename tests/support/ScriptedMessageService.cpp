/*
 * Answers messages from a queue in order, falls back to CautiousAnswer once it is empty, and swaps
 * itself in and out as the installed service.
 */
#include "support/ScriptedMessageService.h"

#include <QStringList>

ScriptedMessageService::ScriptedMessageService()
    : m_previous(SetMessageService(this))
{
}

ScriptedMessageService::~ScriptedMessageService()
{
    SetMessageService(m_previous);
}

QStringList ScriptedMessageService::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

TModalResult ScriptedMessageService::showMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                                                 TMsgDlgBtn defaultButton, const QString& caption)
{
    // takeFirst uses the answer up, so one queued answer serves one message.
    const TModalResult answer = m_answers.isEmpty() ? CautiousAnswer(buttons, defaultButton) : m_answers.takeFirst();
    m_shown.append({type, text, buttons, defaultButton, caption, answer});
    return answer;
}
