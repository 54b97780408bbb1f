#include "shell/ZentaroMainProgressStrip.h"

#include "ui_ZentaroMainProgressStrip.h"

#include <QEvent>

TZentaroMainProgressStrip::TZentaroMainProgressStrip(QWidget* parent)
    : QFrame(parent), ui(new Ui::TZentaroMainProgressStrip)
{
    ui->setupUi(this);
    ui->btnResume->hide();
    connect(ui->btnQAPISearchShow, &QPushButton::clicked, this, &TZentaroMainProgressStrip::showRequested);
    connect(ui->btnResume, &QPushButton::clicked, this, &TZentaroMainProgressStrip::resumeRequested);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ui->labDownloading),
                       static_cast<QWidget*>(ui->labRemainingTime)})
        w->installEventFilter(this);
    for (int i = 1; i <= 12; ++i) {
        auto* img = new QLabel(this);
        img->setObjectName(QStringLiteral("imgProgress%1").arg(i));
        img->setFixedSize(32, 32);
        img->setScaledContents(true);
        img->hide();
        // Beside the progress bar, before the remaining time.
        ui->layQAPIProgress->insertWidget(ui->layQAPIProgress->indexOf(ui->labRemainingTime), img);
        m_images.append(img);
    }
}

TZentaroMainProgressStrip::~TZentaroMainProgressStrip()
{
    delete ui;
}

QPushButton* TZentaroMainProgressStrip::resumeButton() const
{
    return ui->btnResume;
}

bool TZentaroMainProgressStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == this || watched == ui->labDownloading || watched == ui->labRemainingTime)) {
        emit showRequested();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TZentaroMainProgressStrip::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
