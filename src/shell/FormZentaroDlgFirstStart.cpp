/*
 * Shows a series of tip pages in a stacked widget, with Back and Next buttons that stop at both
 * ends and manual buttons on the last page. The constructor creates the widgets without texts;
 * retranslateUi then fills in titles, texts and pictures, and runs again whenever the language
 * changes. The helper functions above the class supply text and picture by zero-based page index,
 * so the titles, pageText and the page loop must keep the same order. The current index of PC1 is
 * the only navigation state; the button states are derived from it after each step.
 */
#include "shell/FormZentaroDlgFirstStart.h"

#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Free functions have no tr() of the dialog. This context must equal the class name, so that their
// texts are looked up in the same place as those of tr().
const char* const kContext = "TfrmZentaroDlgFirstStart";

// QT_TRANSLATE_NOOP only marks the titles for translation; retranslateUi translates them at run
// time, which lets them follow a language change. More titles than PageCount do not compile, and
// fewer would leave null pointers at the end.
const char* const kTitles[TfrmZentaroDlgFirstStart::PageCount] = {
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Navigate through program"),
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Catalog your coins automatically"),
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Add status to a coin"),
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "High Quality Images"),
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Quick Online Search"),
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Synchronize data between multiple devices"),
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Import data from Colnect Account"),
    QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "And many many more..."),
};

QString pageText(int page)
{
    // Translates at the time of the call, so calling pageText again after a language change gives
    // the new language.
    auto t = [](const char* s) { return QCoreApplication::translate(kContext, s); };
    switch (page) {
    case 0:
        return t("Zentaro has three main windows: Home, Collection and Statistic.") + u'\n'
            + t("To navigate through them use the buttons as marked in the picture below.");
    case 1:
        return t("Search the online catalog and import the coins you have with their data and pictures.") + u'\n'
            + t("You only add what is yours: quantity, condition and price.");
    case 2:
        return t("Mark a coin as had, wished, for trade or for sale, or give it a status of your own.") + u'\n'
            + t("Click a status in the list to switch it on or off.");
    case 3:
        return t("Show the pictures of a coin in high quality with a double click on the picture.");
    case 4:
        return t("Look up the focused coin at online auctions and marketplaces with one click.");
    case 5:
        return t("Keep the same collection on several computers through your cloud account.");
    case 6:
        return t("Bring the lists of your Colnect account into your collection.");
    // Takes the last page, index 7, and any index without a case of its own.
    default:
        return t("Reports, exports, imports, statistics, backups and much more are waiting for you.") + u'\n'
            + t("The manual tells you all about them.");
    }
}

// A small drawing for each page: a window with the navigation buttons, or a coin.
QPixmap pagePicture(int page)
{
    QPixmap pixmap(420, 150);
    pixmap.fill(QColor(0xF3, 0xF6, 0xFA));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xB8, 0xC4, 0xD4));
    p.setBrush(Qt::white);
    // The half-pixel offset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp under antialiasing. The title bar below starts at 21, just inside it.
    p.drawRoundedRect(QRectF(20.5, 10.5, 380, 130), 6, 6);
    p.fillRect(QRectF(21, 11, 379, 18), QColor(0x2B, 0x57, 0x9A));
    if (page == 0) {
        const char* names[] = {QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Home"),
                               QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Collection"),
                               QT_TRANSLATE_NOOP("TfrmZentaroDlgFirstStart", "Statistics")};
        for (int i = 0; i < 3; ++i) {
            // Buttons 26 high at a step of 32 have their tops at 38, 70 and 102, with gaps of 6;
            // the last one ends at 128.
            const QRectF button(30, 38 + i * 32, 110, 26);
            p.setPen(QColor(0x9F, 0xB4, 0xCF));
            p.setBrush(QColor(0xE4, 0xEC, 0xF7));
            p.drawRoundedRect(button, 3, 3);
            p.setPen(Qt::black);
            p.drawText(button, Qt::AlignCenter, QCoreApplication::translate(kContext, names[i]));
        }
        p.setPen(QPen(QColor(0xE0, 0x30, 0x30), 2.5));
        p.setBrush(Qt::NoBrush);
        // The red frame stands 5 outside the buttons on each side: 25 to 145 around 30 to 140
        // across, and 33 to 133 around 38 to 128 down. Without NoBrush it would paint over them.
        p.drawRoundedRect(QRectF(25, 33, 120, 100), 6, 6);
        return pixmap;
    }
    // The gradient's centre lies up and left of the coin's centre (210, 82), so the bright spot
    // looks like light from the upper left.
    QRadialGradient g(QPointF(200, 70), 60);
    g.setColorAt(0, QColor(0xF6, 0xD8, 0x7A));
    g.setColorAt(1, QColor(0xA6, 0x7C, 0x1E));
    p.setPen(QPen(QColor(0x7A, 0x5A, 0x14), 2));
    p.setBrush(g);
    p.drawEllipse(QPointF(210, 82), 44, 44);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    // The square is the box around the circle, 210 - 44 = 166 and 82 - 44 = 38, so the number sits
    // in the coin's middle. Page index 1 shows "2".
    p.drawText(QRectF(166, 38, 88, 88), Qt::AlignCenter, QString::number(page + 1));
    return pixmap;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons and only the title is asked back, so the
// window is left through btnClose or the Escape key of QDialog. The order inside matters: all
// widgets exist before the signals are connected and retranslateUi writes to them.
TfrmZentaroDlgFirstStart::TfrmZentaroDlgFirstStart(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmZentaroDlgFirstStart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);

    labCaption = new QLabel(this);
    labCaption->setObjectName(QStringLiteral("labCaption"));
    QFont big = labCaption->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    labCaption->setFont(big);
    layout->addWidget(labCaption);

    PC1 = new QStackedWidget(this);
    PC1->setObjectName(QStringLiteral("PC1"));
    for (int i = 0; i < PageCount; ++i) {
        auto* page = new QWidget(PC1);
        page->setObjectName(QStringLiteral("tsPage%1").arg(i + 1));
        auto* pageLayout = new QVBoxLayout(page);
        m_titles[i] = new QLabel(page);
        QFont bold = m_titles[i]->font();
        bold.setPointSizeF(bold.pointSizeF() * 1.25);
        bold.setBold(true);
        m_titles[i]->setFont(bold);
        m_texts[i] = new QLabel(page);
        m_texts[i]->setWordWrap(true);
        m_texts[i]->setMinimumHeight(36);
        m_pictures[i] = new QLabel(page);
        m_pictures[i]->setPixmap(pagePicture(i));
        m_pictures[i]->setAlignment(Qt::AlignCenter);
        pageLayout->addWidget(m_titles[i]);
        pageLayout->addWidget(m_texts[i]);
        pageLayout->addWidget(m_pictures[i], 1);
        // Only the last page gets the manual buttons, so each of the three members is assigned
        // once.
        if (i == PageCount - 1) {
            auto* manual = new QHBoxLayout;
            btnOpenLocalManual = new QPushButton(page);
            btnOpenLocalManual->setObjectName(QStringLiteral("btnOpenLocalManual"));
            btnReadManualOnline = new QPushButton(page);
            btnReadManualOnline->setObjectName(QStringLiteral("btnReadManualOnline"));
            btnDownloadManualPDF = new QPushButton(page);
            btnDownloadManualPDF->setObjectName(QStringLiteral("btnDownloadManualPDF"));
            manual->addWidget(btnOpenLocalManual);
            manual->addWidget(btnReadManualOnline);
            manual->addWidget(btnDownloadManualPDF);
            pageLayout->addLayout(manual);
        }
        PC1->addWidget(page);
    }
    layout->addWidget(PC1, 1);

    labTipA = new QLabel(this);
    labTipA->setObjectName(QStringLiteral("labTipA"));
    labTipA->setAlignment(Qt::AlignCenter);
    QFont italic = labTipA->font();
    italic.setItalic(true);
    labTipA->setFont(italic);
    layout->addWidget(labTipA);

    auto* bottom = new QHBoxLayout;
    chkDontShowMeAgain = new QCheckBox(this);
    chkDontShowMeAgain->setObjectName(QStringLiteral("chkDontShowMeAgain"));
    chkDontShowMeAgain->setChecked(false);
    bottom->addWidget(chkDontShowMeAgain);
    bottom->addStretch(1);
    btnBack = new QPushButton(this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    // Enter triggers Next.
    btnNext->setDefault(true);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnBack);
    bottom->addWidget(btnNext);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);

    connect(btnNext, &QPushButton::clicked, this, &TfrmZentaroDlgFirstStart::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmZentaroDlgFirstStart::btnBackClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmZentaroDlgFirstStart::btnCloseClick);
    connect(btnOpenLocalManual, &QPushButton::clicked, this, &TfrmZentaroDlgFirstStart::btnOpenLocalManualClick);
    connect(btnReadManualOnline, &QPushButton::clicked, this, &TfrmZentaroDlgFirstStart::btnReadManualOnlineClick);
    connect(btnDownloadManualPDF, &QPushButton::clicked, this,
            &TfrmZentaroDlgFirstStart::btnDownloadManualPDFClick);

    // Uses every label and button made above, so it cannot run earlier.
    retranslateUi();
    PC1->setCurrentIndex(0);
    // The first page has nothing before it; btnBackClick and btnNextClick keep this state up to
    // date from here on.
    btnBack->setEnabled(false);
    resize(520, 420);
}

TfrmZentaroDlgFirstStart::~TfrmZentaroDlgFirstStart() = default;

// The manual lies beside the program and shares its name. completeBaseName cuts only the last
// suffix, so "App.2.exe" gives "App.2.html". Whether the file exists is not checked.
QString TfrmZentaroDlgFirstStart::LocalManualFile()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".html"));
}

QString TfrmZentaroDlgFirstStart::ManualDocumentName()
{
    return QStringLiteral("Zentaro_Manual.pdf");
}

// Changes texts and pictures only; the current page and the check box keep their state.
void TfrmZentaroDlgFirstStart::retranslateUi()
{
    setWindowTitle(tr("Welcome to") + u' ' + tr("Zentaro") + u' ' + tr("2023"));
    labCaption->setText(tr("Zentaro starting tips"));
    for (int i = 0; i < PageCount; ++i) {
        m_titles[i]->setText(tr(kTitles[i]));
        m_texts[i]->setText(pageText(i));
        // The pictures are drawn anew because the first one has translated button captions painted
        // into it.
        m_pictures[i]->setPixmap(pagePicture(i));
    }
    labTipA->setText(tr("Zentaro - your coins, well kept."));
    chkDontShowMeAgain->setText(tr("Don't show me again"));
    btnBack->setText(tr("< Back"));
    btnNext->setText(tr("Next >"));
    btnClose->setText(tr("Close"));
    btnOpenLocalManual->setText(tr("Open local manual document"));
    btnReadManualOnline->setText(tr("Read manual online"));
    btnDownloadManualPDF->setText(tr("Download  manual in PDF"));
}

void TfrmZentaroDlgFirstStart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    // Centres on the top-level window around the parent, frame included, so a parent that is a
    // nested widget works too.
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
}

void TfrmZentaroDlgFirstStart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // Runs after the new texts are in place, as in showEvent, so that the hints are set again
        // for the new language.
        SetControlHints(this);
    }
    QDialog::changeEvent(event);
}

// Moves on unless the last page is shown, then sets the buttons from the index reached. With 8
// pages, a step from index 6 to 7 disables Next, and a step from 0 to 1 enables Back.
void TfrmZentaroDlgFirstStart::btnNextClick()
{
    const int next = PC1->currentIndex() + 1;
    if (next < PageCount)
        PC1->setCurrentIndex(next);
    if (PC1->currentIndex() == PageCount - 1)
        btnNext->setEnabled(false);
    if (PC1->currentIndex() > 0)
        btnBack->setEnabled(true);
}

// The mirror of btnNextClick: a step from index 1 to 0 disables Back, and with 8 pages a step from
// 7 to 6 enables Next again.
void TfrmZentaroDlgFirstStart::btnBackClick()
{
    if (PC1->currentIndex() > 0)
        PC1->setCurrentIndex(PC1->currentIndex() - 1);
    if (PC1->currentIndex() == 0)
        btnBack->setEnabled(false);
    if (PC1->currentIndex() < PageCount - 1)
        btnNext->setEnabled(true);
}

// Closes with the accepted result. The check box is not read here; its state can be read for as
// long as the dialog object exists.
void TfrmZentaroDlgFirstStart::btnCloseClick()
{
    accept();
}

void TfrmZentaroDlgFirstStart::btnOpenLocalManualClick()
{
    // fromLocalFile makes a proper file URL; a plain Windows path would have its drive letter read
    // as the scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(LocalManualFile()));
}

void TfrmZentaroDlgFirstStart::btnReadManualOnlineClick()
{
    // Without a catalog server no address is built and the click does nothing.
    if (IsCatalogServerSet())
        QDesktopServices::openUrl(QUrl(CatalogUrlSupportPage()));
}

void TfrmZentaroDlgFirstStart::btnDownloadManualPDFClick()
{
    // The same guard as for the online manual; the address is made from the fixed document name.
    if (IsCatalogServerSet())
        QDesktopServices::openUrl(QUrl(CatalogUrlDocument(ManualDocumentName())));
}
