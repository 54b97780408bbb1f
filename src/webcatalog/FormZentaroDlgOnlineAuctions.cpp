/*
 * Composes a search phrase from five strings that the caller sets on the dialog and hands it to
 * the web browser as an auction search. Showing the dialog builds the phrase, and toggling one of
 * the five part boxes builds it again, so text typed into the editor lasts until the next toggle
 * or showing. The two search buttons read the editor itself, which lets a hand-edited phrase go
 * out. Captions are written by code so that a language change can renew them.
 */
#include "webcatalog/FormZentaroDlgOnlineAuctions.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroAuctionSearch.h"
#include "framework/ZentaroOpenUrl.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TfrmZentaroDlgOnlineAuctions::TfrmZentaroDlgOnlineAuctions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroDlgOnlineAuctions"));
    // CustomizeWindowHint drops the default title bar hints, so the bar carries a title but no
    // close button; btnClose ends the dialog through accept().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlMain"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // setChecked() has to come before connect(): a toggle signal at this point would run
    // BuildSearchKeyword() while later boxes and the editor are still null.
    auto make = [&](QCheckBox*& box, const char* name, bool checked) {
        box = new QCheckBox(panel);
        box->setObjectName(QLatin1String(name));
        box->setChecked(checked);
        connect(box, &QCheckBox::toggled, this, [this] { BuildSearchKeyword(); });
    };
    make(cbCountry, "cbCountry", true);
    make(cbYear, "cbYear", true);
    make(cbWorldCoinsNo, "cbWorldCoinsNo", false);
    make(cbCatalogNo, "cbCatalogNo", false);
    make(cbCatalog2No, "cbCatalog2No", false);
    dbeSearchKeyword = new QLineEdit(panel);
    dbeSearchKeyword->setObjectName(QStringLiteral("dbeSearchKeyword"));
    chkCloseAfterSearch = new QCheckBox(panel);
    chkCloseAfterSearch->setObjectName(QStringLiteral("chkCloseAfterSearch"));
    btnGotoeBay = new QPushButton(panel);
    btnGotoeBay->setObjectName(QStringLiteral("btnGotoeBay"));
    btnGotoDelcampe = new QPushButton(panel);
    btnGotoDelcampe->setObjectName(QStringLiteral("btnGotoDelcampe"));
    btnClose = new QPushButton(panel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnGotoeBay, &QPushButton::clicked, this, &TfrmZentaroDlgOnlineAuctions::btnGotoeBayClick);
    connect(btnGotoDelcampe, &QPushButton::clicked, this, &TfrmZentaroDlgOnlineAuctions::btnGotoDelcampeClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(panel);
    auto* partsLabel = new QLabel(panel);
    partsLabel->setObjectName(QStringLiteral("labParts"));
    layout->addWidget(partsLabel);
    auto* parts = new QGridLayout;
    parts->addWidget(cbCountry, 0, 0);
    parts->addWidget(cbYear, 0, 1);
    parts->addWidget(cbWorldCoinsNo, 1, 0);
    parts->addWidget(cbCatalogNo, 1, 1);
    parts->addWidget(cbCatalog2No, 2, 0);
    layout->addLayout(parts);
    auto* keywordLabel = new QLabel(panel);
    keywordLabel->setObjectName(QStringLiteral("labKeyword"));
    keywordLabel->setBuddy(dbeSearchKeyword);
    layout->addWidget(keywordLabel);
    layout->addWidget(dbeSearchKeyword);
    layout->addWidget(chkCloseAfterSearch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnGotoeBay);
    buttons->addWidget(btnGotoDelcampe);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    dbeSearchKeyword->setMinimumWidth(360);
    // The order matters: retranslate() writes the default catalogue captions and
    // SetCatalogCaptions() then puts the user's names over them.
    retranslate();
    SetCatalogCaptions();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmZentaroDlgOnlineAuctions::retranslate()
{
    setWindowTitle(tr("Online Auctions"));
    // The two labels have no member and are found by object name, so these names must match the
    // ones given in the constructor.
    findChild<QLabel*>(QStringLiteral("labParts"))->setText(tr("Use in search parameter:"));
    findChild<QLabel*>(QStringLiteral("labKeyword"))->setText(tr("Search Keyword:"));
    cbCountry->setText(tr("Country"));
    cbYear->setText(tr("Year of Issue"));
    cbWorldCoinsNo->setText(tr("World Coins No."));
    cbCatalogNo->setText(tr("Catalog No."));
    cbCatalog2No->setText(tr("Catalog 2 No."));
    chkCloseAfterSearch->setText(tr("Close After Search"));
    btnGotoeBay->setText(tr("Go to eBay"));
    btnGotoDelcampe->setText(tr("Go to Delcampe"));
    btnClose->setText(tr("Close"));
}

void TfrmZentaroDlgOnlineAuctions::changeEvent(QEvent* event)
{
    // retranslate() has just overwritten both catalogue boxes, so the user's names must be set
    // again after it.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        SetCatalogCaptions();
    }
    QDialog::changeEvent(event);
}

void TfrmZentaroDlgOnlineAuctions::SetCatalogCaptions()
{
    // A name of " KM " gives the caption "KM:", while a blank one leaves the translated default in
    // place.
    const QString first = Settings->RenameCatalog.trimmed();
    if (!first.isEmpty())
        cbCatalogNo->setText(first + QLatin1Char(':'));
    const QString second = Settings->RenameCatalog2.trimmed();
    if (!second.isEmpty())
        cbCatalog2No->setText(second + QLatin1Char(':'));
}

void TfrmZentaroDlgOnlineAuctions::showEvent(QShowEvent* event)
{
    BuildSearchKeyword();
    SetControlHints(this);
    QDialog::showEvent(event);
}

void TfrmZentaroDlgOnlineAuctions::BuildSearchKeyword()
{
    // The array order is the word order of the phrase. With country "France" and year "1960"
    // ticked the result is "France 1960".
    const std::pair<QCheckBox*, const QString*> parts[] = {
        {cbCountry, &FCountry}, {cbYear, &FYear}, {cbWorldCoinsNo, &FWorldCoinsNo},
        {cbCatalogNo, &FCatalogNo}, {cbCatalog2No, &FCatalog2No},
    };
    QString phrase;
    for (const auto& [box, value] : parts) {
        const QString v = value->trimmed();
        // A ticked part with a blank value is passed over before the separator is added, so the
        // phrase gets no double spaces.
        if (!box->isChecked() || v.isEmpty())
            continue;
        if (!phrase.isEmpty())
            phrase += QLatin1Char(' ');
        phrase += v;
    }
    dbeSearchKeyword->setText(phrase.trimmed());
}

void TfrmZentaroDlgOnlineAuctions::btnGotoeBayClick()
{
    const QUrl url = EbaySearchUrl(dbeSearchKeyword->text());
    if (!url.isEmpty())
        OpenUrl(url);
}

void TfrmZentaroDlgOnlineAuctions::btnGotoDelcampeClick()
{
    const QUrl url = DelcampeSearchUrl(dbeSearchKeyword->text());
    // With no URL to open the dialog stays up, whatever the state of the close box.
    if (url.isEmpty())
        return;
    OpenUrl(url);
    if (chkCloseAfterSearch->isChecked())
        accept();
}
