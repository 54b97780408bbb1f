/*
 * Builds the window in the constructor and completes it at show time, when the tooltip is set and
 * the window is centred on its parent. The version texts are read once from the global Settings,
 * which must therefore exist before the window is created. Widgets made without a parent get this
 * dialog as parent through the layouts.
 */
#include "shell/FormZentaroDlgAbout.h"

#include "framework/HvxSettings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmZentaroDlgAbout::TfrmZentaroDlgAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmZentaroDlgAbout"));
    setWindowTitle(tr("About"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* heading = new QLabel(tr("About Zentaro"));
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.5);
    heading->setFont(hf);
    layout->addWidget(heading);

    // The object name repeats the member's name, so the label can be found by it.
    const auto value = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    labAboutApp = value("labAboutApp");
    QFont bold = labAboutApp->font();
    bold.setBold(true);
    labAboutApp->setFont(bold);
    labVersion1 = value("labVersion1");
    labVersion2 = value("labVersion2");
    labAboutApp->setText(QGuiApplication::applicationDisplayName());
    labVersion1->setText(Settings->AppVersionShow);
    labVersion2->setText(tr("Zentaro") + QLatin1Char(' ') + Settings->AppVersionShow);
    layout->addWidget(labAboutApp);
    layout->addWidget(labVersion1);
    layout->addWidget(labVersion2);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnClose = new QPushButton(tr("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void TfrmZentaroDlgAbout::showEvent(QShowEvent* event)
{
    btnClose->setToolTip(btnClose->text());
    // Parent centre minus half the own size is the new top-left corner: centre (500, 400) and a
    // 360 by 200 window give (321, 301). This is repeated at every show.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}
