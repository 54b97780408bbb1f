/*
 * Asks the user to pick one of two sides in a small modal dialog and turns the answer into a
 * number. The constructor builds the widgets and wires the three buttons to choose(), which stores
 * the number and then ends the dialog, so FimageType can be read once exec() has returned.
 * AskImageSide runs that sequence for callers that have just a question text.
 */
#include "editing/FormZentaroDlgImageQuestion.h"

#include "framework/HvxFunctions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmZentaroDlgImageQuestion::TfrmZentaroDlgImageQuestion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroDlgImageQuestion"));
    setModal(true);
    auto* top = new QHBoxLayout;
    imgQuestion = new QLabel(this);
    imgQuestion->setObjectName(QStringLiteral("imgQuestion"));
    imgQuestion->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    imgQuestion->setAlignment(Qt::AlignTop);
    labQuestion = new QLabel(this);
    labQuestion->setObjectName(QStringLiteral("labQuestion"));
    labQuestion->setWordWrap(true);
    labQuestion->setMinimumWidth(240);
    top->addWidget(imgQuestion);
    top->addWidget(labQuestion, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Takes the member pointer by reference, so the new button lands in the member itself. Without
    // focus and auto-default, Enter and Space press none of the buttons.
    auto button = [this, buttons](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btnFront, "btnFront");
    button(btnBack, "btnBack");
    button(btnCancel, "btnCancel");
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(buttons);
    connect(btnFront, &QPushButton::clicked, this, [this] { choose(1); });
    connect(btnBack, &QPushButton::clicked, this, [this] { choose(2); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { choose(0); });
    retranslate();
    // Set here and not in retranslate(), so a language change doesn't overwrite a question the
    // caller has put in.
    labQuestion->setText(tr("Selected image move to ?"));
}

void TfrmZentaroDlgImageQuestion::choose(int AType)
{
    // Stored before the dialog ends, because the caller reads it right after exec(). Closing with
    // Escape doesn't come through here and leaves the initial 0.
    FimageType = AType;
    if (AType == 0)
        reject();
    else
        accept();
}

void TfrmZentaroDlgImageQuestion::retranslate()
{
    setWindowTitle(tr("Question"));
    btnFront->setText(tr("Front"));
    btnBack->setText(tr("Back"));
    btnCancel->setText(tr("Cancel"));
}

void TfrmZentaroDlgImageQuestion::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroDlgImageQuestion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
}

int AskImageSide(QWidget* AParent, const QString& AQuestion)
{
    TfrmZentaroDlgImageQuestion dlg(AParent);
    dlg.labQuestion->setText(AQuestion);
    // Back gives 2 through accept(); every rejected dialog gives 0.
    return dlg.exec() == QDialog::Accepted ? dlg.FimageType : 0;
}
