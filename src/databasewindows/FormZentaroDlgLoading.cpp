/*
 * Draws the borderless panel that the wait boxes share, and the plain "Loading ..." box built on
 * it. The base constructor leaves the panel empty between two stretches; a derived constructor
 * adds its label through addStatusLabel and then sets the text with its own retranslateUi, which
 * also runs on a language change. Showing a box centres it and lets it paint before control
 * returns to the caller.
 */
#include "databasewindows/FormZentaroDlgLoading.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmZentaroDlgWaitBase::TfrmZentaroDlgWaitBase(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(390, 149);
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setCursor(Qt::WaitCursor);
    // The background picture, stretched over the whole box.
    pnlMain->setStyleSheet(QStringLiteral(
        "#pnlMain { border: 1px solid #1b3a5c;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
        " stop:0 #2f6da3, stop:0.55 #1d4f7f, stop:1 #143a5e); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlMain);
    auto* inner = new QVBoxLayout(pnlMain);
    inner->setContentsMargins(24, 20, 24, 20);
    inner->setSpacing(10);
    // The two stretches keep whatever is inserted between them in the vertical middle, so the
    // second has to stay the last item.
    inner->addStretch(1);
    inner->addStretch(1);
}

QLabel* TfrmZentaroDlgWaitBase::addStatusLabel(const QString& objectName)
{
    auto* label = new QLabel(pnlMain);
    label->setObjectName(objectName);
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(16);
    font.setItalic(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto* inner = static_cast<QVBoxLayout*>(pnlMain->layout());
    // With only the stretches count() is 2, so a first label goes in at index 1; an item added
    // later goes in at index 2, below it.
    inner->insertWidget(inner->count() - 1, label);
    return label;
}

void TfrmZentaroDlgWaitBase::centreOnOwner()
{
    QRect area;
    if (QWidget* owner = parentWidget())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // A centre of (960, 540) puts the top left corner at (765, 466), half of 390 and 149 away in
    // whole pixels.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void TfrmZentaroDlgWaitBase::showEvent(QShowEvent* event)
{
    centreOnOwner();
    QDialog::showEvent(event);
    // Paint the box before the caller's work starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmZentaroDlgWaitBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

TfrmZentaroDlgLoading::TfrmZentaroDlgLoading(QWidget* owner) : TfrmZentaroDlgWaitBase(owner)
{
    setObjectName(QStringLiteral("frmZentaroDlgLoading"));
    labLoading = addStatusLabel(QStringLiteral("labLoading"));
    // Runs here, not in the base constructor, where the pure virtual could not reach this
    // override; the label must exist by then.
    retranslateUi();
}

void TfrmZentaroDlgLoading::retranslateUi()
{
    labLoading->setText(tr("Loading ..."));
}
