#include "databasewindows/FormZentaroDlgLoadingMsgOnly.h"

#include <QLabel>

TfrmZentaroDlgLoadingMsgOnly::TfrmZentaroDlgLoadingMsgOnly(QWidget* owner) : TfrmZentaroDlgWaitBase(owner)
{
    setObjectName(QStringLiteral("frmZentaroDlgLoadingMsgOnly"));
    labStatus = addStatusLabel(QStringLiteral("labStatus"));
    retranslateUi();
}

void TfrmZentaroDlgLoadingMsgOnly::retranslateUi()
{
    // The caller's own status text stays; the initial text follows the language.
    const QString text = tr("Loading ...");
    if (labStatus->text().isEmpty() || labStatus->text() == m_defaultText)
        labStatus->setText(text);
    m_defaultText = text;
}
