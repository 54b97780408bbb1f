/*
 * Lays out, paints and updates the progress window of a running download, which holds no search
 * logic of its own. Data comes in through ShowProgress: each call refreshes the texts, preview and
 * bar, then turns the animation one frame. Control goes out through two signals, one asking for a
 * stop and one reporting that the window was hidden. The first poll is special, because it
 * replaces the placeholder name and reveals labels that the constructor hid. Logo and animation
 * frames are drawn in code, so no image files are loaded for them.
 */
#include "webcatalog/FormZentaroDlgDownload.h"

#include "data/ZentaroCatalogSearch.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// ProgressFrame places its dots 30 degrees apart, which closes the ring at exactly 12 (12 * 30 =
// 360), so changing this count means changing that angle too.
constexpr int kFrameCount = 12;
constexpr int kFrameSize = 32;
constexpr int kPreviewSize = 96;

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// The base class gets a null parent, so Qt does not delete this window along with AOwner; whoever
// creates it must delete it. AOwner is kept as a plain pointer and read at each show, so it must
// still exist then.
TfrmZentaroDlgDownload::TfrmZentaroDlgDownload(QWidget* AOwner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(AOwner)
{
    setObjectName(QStringLiteral("frmZentaroDlgDownload"));
    // Closing leaves the object alive, so pointers held by the creator stay usable and the window
    // can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(520, 300);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);

    auto* top = new QHBoxLayout;
    labPleaseWait = label(this, "labPleaseWait");
    QFont bold = labPleaseWait->font();
    bold.setBold(true);
    labPleaseWait->setFont(bold);
    labPleaseWait->setWordWrap(true);
    top->addWidget(labPleaseWait, 1);
    imgColnect = label(this, "imgColnect");
    imgColnect->setPixmap(ColnectLogo());
    imgColnect->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so mouse events on the logo are caught in eventFilter.
    imgColnect->installEventFilter(this);
    top->addWidget(imgColnect, 0, Qt::AlignTop);
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    panImages = new QWidget(this);
    panImages->setObjectName(QStringLiteral("panImages"));
    auto* images = new QHBoxLayout(panImages);
    images->setContentsMargins(0, 0, 0, 0);
    // The loop runs over the addresses of the two members, so each new label is stored in Image1
    // or Image2 itself.
    for (QLabel** box : {&Image1, &Image2}) {
        *box = label(panImages, box == &Image1 ? "Image1" : "Image2");
        (*box)->setFixedSize(kPreviewSize, kPreviewSize);
        (*box)->setAlignment(Qt::AlignCenter);
        images->addWidget(*box);
    }
    panImages->hide();
    middle->addWidget(panImages);
    labCoinName = label(this, "labCoinName");
    labCoinName->setWordWrap(true);
    labCoinName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labCoinName->hide();
    middle->addWidget(labCoinName, 1);
    imgProgress = label(this, "imgProgress");
    imgProgress->setFixedSize(kFrameSize, kFrameSize);
    imgProgress->setPixmap(ProgressFrame(0));
    middle->addWidget(imgProgress, 0, Qt::AlignVCenter);
    root->addLayout(middle, 1);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0 to 0 would turn the bar into Qt's endless busy indicator; 0 to 1 with value 0
    // shows an empty bar before the first poll.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    root->addWidget(ProgressBar);

    auto* texts = new QHBoxLayout;
    labRemainingTime = label(this, "labRemainingTime");
    labRemainingTime->hide();
    texts->addWidget(labRemainingTime, 1);
    labProgressCount = label(this, "labProgressCount");
    labProgressCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labProgressCount->hide();
    texts->addWidget(labProgressCount);
    root->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnStopSearch = new QPushButton(this);
    btnStopSearch->setObjectName(QStringLiteral("btnStopSearch"));
    btnHide = new QPushButton(this);
    btnHide->setObjectName(QStringLiteral("btnHide"));
    // Without this, QDialog could treat one of these buttons as the default and pressing Enter
    // might stop the download.
    btnStopSearch->setAutoDefault(false);
    btnHide->setAutoDefault(false);
    buttons->addWidget(btnStopSearch);
    buttons->addWidget(btnHide);
    root->addLayout(buttons);

    connect(btnStopSearch, &QPushButton::clicked, this, &TfrmZentaroDlgDownload::StopRequested);
    connect(btnHide, &QPushButton::clicked, this, &TfrmZentaroDlgDownload::btnHideClick);
    retranslateUi();
}

TfrmZentaroDlgDownload::~TfrmZentaroDlgDownload() = default;

// Runs from the constructor and again on every language change. The placeholder name is written
// only before the first poll, so a later language change does not overwrite the name of a record
// on show.
void TfrmZentaroDlgDownload::retranslateUi()
{
    setWindowTitle(tr("Downloading Information"));
    labPleaseWait->setText(tr("Please wait while coin data is being downloaded..."));
    if (m_firstPoll)
        labCoinName->setText(tr("Coin Name"));
    btnStopSearch->setText(tr("Stop Downloading"));
    btnHide->setText(tr("Hide"));
    imgColnect->setToolTip(tr("Colnect"));
}

void TfrmZentaroDlgDownload::ShowProgress(const TQAPISearchProgress& AProgress)
{
    if (m_firstPoll) {
        m_firstPoll = false;
        labCoinName->setText(QString());
        labCoinName->show();
        labRemainingTime->show();
        labProgressCount->show();
    }
    labRemainingTime->setText(AProgress.remainingTimeCaption);
    labProgressCount->setText(AProgress.progress);
    // The shown name serves as the change test, so pictures are not decoded again on each poll.
    // The first poll has just emptied the label, so while the record name is still empty the two
    // match and the preview stays hidden.
    if (labCoinName->text() != AProgress.coinName) {
        labCoinName->setText(AProgress.coinName);
        showPicture(Image1, AProgress.pictureFront);
        showPicture(Image2, AProgress.pictureBack);
        panImages->show();
    }
    // The maximum is set before the value because QProgressBar ignores a value outside its range.
    // With packetCount 0 and packetNoProgress 3, the maximum becomes 1 and the value is cut to 1;
    // with 5 and 7, both become 5.
    ProgressBar->setMaximum(qMax(1, AProgress.packetCount));
    ProgressBar->setValue(qMin(AProgress.packetNoProgress, ProgressBar->maximum()));
    AdvanceAnimation();
}

void TfrmZentaroDlgDownload::AdvanceAnimation()
{
    ++FiImageIndex;
    if (FiImageIndex >= kFrameCount)
        FiImageIndex = 0;
    imgProgress->setPixmap(ProgressFrame(FiImageIndex));
}

void TfrmZentaroDlgDownload::showPicture(QLabel* ABox, const QByteArray& AJpeg)
{
    QPixmap picture;
    // Missing or undecodable data empties the box, so the previous record's picture does not
    // remain beside the new name.
    if (AJpeg.isEmpty() || !picture.loadFromData(AJpeg)) {
        ABox->clear();
        return;
    }
    // The picture is fitted into the 96 by 96 box with its proportions kept: 200 by 100 becomes 96
    // by 48, centred by the label's alignment.
    ABox->setPixmap(picture.scaled(ABox->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap TfrmZentaroDlgDownload::ProgressFrame(int AIndex)
{
    // The second modulo brings negative indexes into range, since C++ keeps the sign: -1 % 12 is
    // -1, plus 12 gives 11. An index of 12 wraps to 0.
    const int index = ((AIndex % kFrameCount) + kFrameCount) % kFrameCount;
    const qreal ratio = 2.0;
    // The pixmap has 64 by 64 device pixels but is painted in 32 by 32 logical units, which keeps
    // it sharp on high-density screens.
    QPixmap frame(QSize(kFrameSize, kFrameSize) * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre(kFrameSize / 2.0, kFrameSize / 2.0);
    // The ring radius is 11.5, so the largest dot (3.6) reaches 15.1 from the centre and stays
    // inside the 16 available.
    const qreal radius = kFrameSize / 2.0 - 4.5;
    for (int dot = 0; dot < kFrameCount; ++dot) {
        // The bright dot is the frame's own; the three behind it fade out.
        const int behind = (index - dot + kFrameCount) % kFrameCount;
        // Opacity runs 255, 160, 120, 80 and then 50 for the rest. In frame 0, dot 11 is one step
        // behind (0 - 11 + 12 = 1) and gets 160.
        const int alpha = behind == 0 ? 255 : behind < 4 ? 200 - behind * 40 : 50;
        QColor colour(0x2b, 0x6c, 0xb0);
        colour.setAlpha(alpha);
        p.setBrush(colour);
        // Subtracting 90 degrees puts dot 0 at the top; as y grows downwards, higher dots follow
        // clockwise.
        const qreal angle = (dot * 30.0 - 90.0) * M_PI / 180.0;
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        const qreal size = behind == 0 ? 3.6 : 2.6;
        p.drawEllipse(at, size, size);
    }
    return frame;
}

QPixmap TfrmZentaroDlgDownload::ColnectLogo()
{
    const qreal ratio = 2.0;
    const QSize size(112, 34);
    QPixmap logo(size * ratio);
    logo.setDevicePixelRatio(ratio);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 8, 8);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(0xff, 0xff, 0xff));
    fill.setColorAt(1, QColor(0xe4, 0xee, 0xf8));
    p.fillPath(box, fill);
    p.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), 1.2));
    p.drawPath(box);
    // A coin beside the name.
    p.setBrush(QColor(0xf0, 0xb4, 0x29));
    p.setPen(QPen(QColor(0xb0, 0x7d, 0x10), 1.2));
    p.drawEllipse(QPointF(17, size.height() / 2.0), 9, 9);
    QFont f;
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x2b, 0x6c, 0xb0));
    p.drawText(QRectF(31, 0, size.width() - 35, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("colnect"));
    return logo;
}

// Hidden is emitted from here alone; closeEvent does not emit it, so a listener cannot rely on the
// signal to learn of every way the window disappears.
void TfrmZentaroDlgDownload::btnHideClick()
{
    hide();
    emit Hidden();
}

void TfrmZentaroDlgDownload::imgColnectClick()
{
    const QUrl address(TrimText(Settings->ColnectSiteAddress));
    // An address without a scheme, such as a bare host name, parses as relative and is not opened.
    // An empty setting gives an invalid URL, and an unset OpenUrl also makes the click do nothing.
    if (address.isValid() && !address.isRelative() && OpenUrl)
        OpenUrl(address);
}

void TfrmZentaroDlgDownload::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; the main window's strip takes over on its next poll.
    setResult(QDialog::Accepted);
    QDialog::closeEvent(event);
}

void TfrmZentaroDlgDownload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    // Centred on the main window it belongs to.
    if (m_owner && m_owner->isVisible()) {
        const QRect owner = m_owner->frameGeometry();
        // Recomputed at each show, so a window the user moved is centred again. With the owner's
        // centre at (800, 500) and a size of 520 by 300, the top left corner lands at (540, 350).
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
}

void TfrmZentaroDlgDownload::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TfrmZentaroDlgDownload::paintEvent(QPaintEvent* event)
{
    // The background: a light wash with a darker band under the title text.
    QPainter p(this);
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, QColor(0xf4, 0xf8, 0xfd));
    wash.setColorAt(0.55, QColor(0xff, 0xff, 0xff));
    wash.setColorAt(1, QColor(0xe6, 0xee, 0xf7));
    p.fillRect(rect(), wash);
    p.fillRect(QRect(0, 0, width(), 4), QColor(0x2b, 0x6c, 0xb0));
    QDialog::paintEvent(event);
}

bool TfrmZentaroDlgDownload::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid only for mouse events. Returning
    // true consumes the release; everything else goes on to QDialog.
    if (watched == imgColnect && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        imgColnectClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
