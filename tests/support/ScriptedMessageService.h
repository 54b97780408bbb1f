#pragma once

// A message service for tests: answers every message at once and records what was shown.
// While it lives it is the installed service; the one before comes back when it is destroyed.
//
//   ScriptedMessageService messages;
//   messages.queueAnswer(TMsgDlgBtn::mbYes);       // the next message is answered with Yes
//   ...code under test...
//   ASSERT_EQ(messages.shown().size(), 1);
//   EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtConfirmation);

#include "framework/HvxInteraction.h"

#include <QList>
#include <QString>

class ScriptedMessageService final : public IMessageService
{
public:
    struct Shown
    {
        TMsgDlgType type;
        QString text;
        TMsgDlgButtons buttons;
        TMsgDlgBtn defaultButton;
        QString caption;
        TModalResult answer;
    };

    ScriptedMessageService();
    ~ScriptedMessageService() override;

    // Answers for the coming messages, in order. When none is left, a message gets its default
    // button, or else the most cautious button offered.
    void queueAnswer(TModalResult answer) { m_answers.append(answer); }
    const QList<Shown>& shown() const { return m_shown; }
    // The texts of all messages shown, in order.
    QStringList texts() const;
    void clear() { m_shown.clear(); m_answers.clear(); }

    TModalResult showMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons,
                             TMsgDlgBtn defaultButton, const QString& caption) override;

private:
    QList<TModalResult> m_answers;
    QList<Shown> m_shown;
    IMessageService* m_previous = nullptr;
};
