#include "editing/FormZentaroDlgPictureDouble.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

// One picture, scaled to fit and centred, its proportions kept.
class PictureBox : public QWidget
{
public:
    explicit PictureBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        update();
    }
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.drawImage(target, m_picture);
    }

private:
    QImage m_picture;
};

QImage pictureOf(const QByteArray& bytes)
{
    QImage picture;
    if (bytes.isEmpty())
        return picture;
    try {
        LoadPictureFromBlob(QVariant(bytes), picture);
    } catch (const std::exception&) {
        picture = QImage();
    }
    return picture;
}

} // namespace

TfrmZentaroDlgPictureDouble::TfrmZentaroDlgPictureDouble(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmZentaroDlgPictureDouble"));
    setWindowTitle(tr("Images"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(441, 264);
    imgFront = new PictureBox(this);
    imgFront->setObjectName(QStringLiteral("imgFront"));
    imgBack = new PictureBox(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    labLoading = new QLabel(tr("Loading ..."), this);
    labLoading->setObjectName(QStringLiteral("labLoading"));
    labLoading->setAlignment(Qt::AlignCenter);
    QFont f = labLoading->font();
    f.setBold(true);
    labLoading->setFont(f);
    layoutPictures();
}

void TfrmZentaroDlgPictureDouble::SetPictures(const QByteArray& AFront, const QByteArray& ABack)
{
    static_cast<PictureBox*>(imgFront)->setPicture(pictureOf(AFront));
    static_cast<PictureBox*>(imgBack)->setPicture(pictureOf(ABack));
    labLoading->hide();
}

QImage TfrmZentaroDlgPictureDouble::FrontPicture() const
{
    return static_cast<PictureBox*>(imgFront)->picture();
}

QImage TfrmZentaroDlgPictureDouble::BackPicture() const
{
    return static_cast<PictureBox*>(imgBack)->picture();
}

void TfrmZentaroDlgPictureDouble::layoutPictures()
{
    const int half = width() / 2;
    imgFront->setGeometry(0, 0, half, height());
    imgBack->setGeometry(half, 0, half, height());
    labLoading->setGeometry(rect());
}

void TfrmZentaroDlgPictureDouble::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutPictures();
}

void TfrmZentaroDlgPictureDouble::PlaceWindow()
{
    const int left = Settings->PictureDialogPositionLeft;
    const int top = Settings->PictureDialogPositionTop;
    const int height = Settings->PictureDialogPositionHeight;
    const int width = Settings->PictureDialogPositionWidth;
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    if (height > 0 && width > 0 && desktop.width() >= left + width && desktop.height() >= top + height) {
        resize(width, height);
        move(left, top);
        return;
    }
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
    move(area.center() - QPoint(this->width() / 2, this->height() / 2));
}

void TfrmZentaroDlgPictureDouble::StorePlace() const
{
    Settings->PictureDialogPositionLeft = x();
    Settings->PictureDialogPositionTop = y();
    Settings->PictureDialogPositionHeight = height();
    Settings->PictureDialogPositionWidth = width();
}

void TfrmZentaroDlgPictureDouble::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Images"));
        labLoading->setText(tr("Loading ..."));
    } else if (event->type() == QEvent::ActivationChange && isVisible()) {
        // Another window took the focus: the viewer goes, remembering its place.
        if (isActiveWindow()) {
            m_wasActive = true;
        } else if (m_wasActive) {
            StorePlace();
            close();
        }
    }
}

TfrmZentaroDlgPictureDouble* ShowPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                                               QWidget* AOwner, const QString& AItemNumber)
{
    Q_UNUSED(AItemNumber);
    try {
        const THourglass hourglass;
        auto* viewer = new TfrmZentaroDlgPictureDouble(AOwner);
        viewer->setWindowTitle(ATitle);
        viewer->PlaceWindow();
        viewer->show();
        viewer->activateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        viewer->SetPictures(AFront, ABack);
        return viewer;
    } catch (const std::exception& e) {
        qWarning("Picture viewer: %s", e.what());
        return nullptr;
    }
}
