// The standard message dialog and the message interface the logic layers use.

#include "framework/HvxInteraction.h"
#include "framework/HvxMessageDialogs.h"
#include "support/ScriptedMessageService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Waits for the modal message box, records what it shows and presses `button`.
struct BoxPresser
{
    // The chosen button must be one the box offers, because press() clicks the result of
    // QMessageBox::button(), which is null for a button the box lacks.
    explicit BoxPresser(QMessageBox::StandardButton toPress) : button(toPress) {}

    QMessageBox::StandardButton button;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QMessageBox::StandardButtons buttons;
    // Stays NoButton when the box has no default button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

    // Call this before the call that opens the box, which blocks. The timer fires only once an
    // event loop runs, which is the box's own modal loop. The timer keeps a pointer to this
    // object, so it must outlive that call.
    void arm()
    {
        QTimer::singleShot(0, [this] { press(); });
    }
    void press()
    {
        // Null as long as no modal widget is active or the active one is not a message box;
        // press() then tries again every 10 ms.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, [this] { press(); });
            return;
        }
        // The values are copied before the click, because the click ends the modal loop and the
        // box may be gone afterwards.
        text = box->text();
        format = box->textFormat();
        icon = box->icon();
        title = box->windowTitle();
        buttons = box->standardButtons();
        // The box gives its default as a push button pointer, or null, so it has to be mapped back
        // to the enum value.
        if (box->defaultButton())
            defaultButton = box->standardButton(box->defaultButton());
        box->button(button)->click();
    }
};

} // namespace

TEST(MessageDialogs, ShowsPlainTextWithTheButtonsAndReturnsTheAnswer)
{
    QtMessageService service;
    BoxPresser presser{QMessageBox::No};
    presser.arm();
    // Returns only after the presser has clicked, so its fields are filled when the checks below
    // read them.
    const TModalResult answer = service.showMessage(TMsgDlgType::mtConfirmation, "<b>Delete</b> 3 items?",
                                                    TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel,
                                                    TMsgDlgBtn::mbNo);
    EXPECT_EQ(answer, TMsgDlgBtn::mbNo);
    EXPECT_EQ(presser.text, "<b>Delete</b> 3 items?");
    // The message contains tags on purpose: with automatic format detection Qt could take it for
    // rich text and show a bold word instead of the characters as given.
    EXPECT_EQ(presser.format, Qt::PlainText);
    EXPECT_EQ(presser.icon, QMessageBox::Question);
    EXPECT_EQ(presser.title, "Confirm");
    EXPECT_EQ(presser.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(presser.defaultButton, QMessageBox::No);

    // A fresh presser, so that nothing recorded from the first box can satisfy these checks. The
    // free function is called without a parent window.
    BoxPresser ok{QMessageBox::Ok};
    ok.arm();
    EXPECT_EQ(ShowMessageBox(nullptr, TMsgDlgType::mtError, "failed", TMsgDlgBtn::mbOK), TMsgDlgBtn::mbOK);
    EXPECT_EQ(ok.icon, QMessageBox::Critical);
    EXPECT_EQ(ok.title, "Error");
}

TEST(MessageDialogs, ScriptedServiceAnswersAndRecords)
{
    {
        ScriptedMessageService messages;
        // While it lives, the scripted object is what MessageService() returns. The inner block
        // therefore limits how long the free functions below reach it.
        EXPECT_EQ(&MessageService(), &messages);
        // One queued answer serves one question: "Proceed?" uses it up, and the next two questions
        // find the queue empty.
        messages.queueAnswer(TMsgDlgBtn::mbYes);
        EXPECT_EQ(AskConfirmation("Proceed?"), TMsgDlgBtn::mbYes);
        // Nothing queued: the default button, else the most cautious one.
        EXPECT_EQ(AskConfirmation("Again?", TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes), TMsgDlgBtn::mbYes);
        EXPECT_EQ(AskConfirmation("Once more?"), TMsgDlgBtn::mbNo);
        ShowError("broken");
        ShowWarning("careful");
        ShowInformation("done");
        // Three questions and three notices make six records in call order, so indexes 3 to 5 are
        // the error, the warning and the information.
        ASSERT_EQ(messages.shown().size(), 6);
        EXPECT_EQ(messages.texts(), QStringList({"Proceed?", "Again?", "Once more?", "broken", "careful", "done"}));
        EXPECT_EQ(messages.shown()[3].type, TMsgDlgType::mtError);
        EXPECT_EQ(messages.shown()[4].type, TMsgDlgType::mtWarning);
        EXPECT_EQ(messages.shown()[5].type, TMsgDlgType::mtInformation);
        EXPECT_EQ(messages.shown()[5].answer, TMsgDlgBtn::mbOK);
    }
    // Gone again: the quiet stand-in answers without showing anything.
    EXPECT_EQ(AskConfirmation("Nobody here?"), TMsgDlgBtn::mbNo);
}

// An offered default wins over the cautious choice. Yes and No with default Yes give Yes, but with
// default OK, which is not offered, they give No.
TEST(MessageDialogs, CautiousAnswerPrefersCancelThenNo)
{
    struct Case { TMsgDlgButtons buttons; TMsgDlgBtn defaultButton; TMsgDlgBtn expected; };
    using B = TMsgDlgBtn;
    // Further down the order, Abort is preferred to Retry, a lone OK is returned as it is, and an
    // empty set gives mbNone.
    const Case cases[] = {
        {B::mbYes | B::mbNo | B::mbCancel, B::mbNone, B::mbCancel},
        {B::mbYes | B::mbNo, B::mbNone, B::mbNo},
        {B::mbOK, B::mbNone, B::mbOK},
        {B::mbRetry | B::mbAbort, B::mbNone, B::mbAbort},
        {B::mbYes | B::mbNo, B::mbYes, B::mbYes},
        {B::mbYes | B::mbNo, B::mbOK, B::mbNo},   // a default that is not offered does not count
        {TMsgDlgButtons(), B::mbNone, B::mbNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CautiousAnswer(c.buttons, c.defaultButton), c.expected);
}

// A question that must tell "closed" from No: Escape and the close box answer mbNone there,
// while the plain message keeps answering Escape with its most cautious button.
TEST(MessageDialogs, AQuestionAnswersEscapeAndTheCloseBoxWithNone)
{
    QtMessageService service;
    enum class Way { Escape, CloseBox, No };
    struct Closer
    {
        Way way;
        // Runs inside the modal loop of the question and polls like BoxPresser until the box is
        // active.
        void act()
        {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, [this] { act(); });
                return;
            }
            if (way == Way::Escape) {
                // sendEvent delivers the key before it returns and does not take ownership, so the
                // event can live on the stack.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
            } else if (way == Way::CloseBox) {
                box->close();
            } else {
                box->button(QMessageBox::No)->click();
            }
        }
    };
    Closer closer{Way::Escape};
    // Has to run before each question, since the question blocks. The one Closer is reused and
    // outlives the timers, which hold a reference to it.
    auto closeBox = [&closer](Way AWay) {
        closer.way = AWay;
        QTimer::singleShot(0, [&closer] { closer.act(); });
    };
    const std::pair<Way, TModalResult> cases[] = {
        {Way::Escape, TMsgDlgBtn::mbNone}, {Way::CloseBox, TMsgDlgBtn::mbNone}, {Way::No, TMsgDlgBtn::mbNo}};
    for (const auto& [way, expected] : cases) {
        closeBox(way);
        EXPECT_EQ(service.askQuestion(TMsgDlgType::mtConfirmation, "Save?", TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo), expected)
            << int(way);
    }
    // Same buttons and same key as the first case above, but through showMessage: the answer is No
    // instead of mbNone.
    closeBox(Way::Escape);
    EXPECT_EQ(service.showMessage(TMsgDlgType::mtConfirmation, "Save?", TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo), TMsgDlgBtn::mbNo);
}
