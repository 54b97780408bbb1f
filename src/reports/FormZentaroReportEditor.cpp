/*
 * Lets the user edit a report template as plain text, check it with the template parser and write
 * it to disk. The constructor fills the editor and validates once, so the message line matches the
 * text from the start. Preview runs only when the text parses, whereas saving writes the text as
 * it stands. Both ways of saving go through writeTo, and the two public flags tell the owner
 * afterwards which of them succeeded.
 */
#include "reports/FormZentaroReportEditor.h"

#include "framework/HvxFileDialogs.h"
#include "framework/HvxInteraction.h"
#include "platform/report/ReportTemplate.h"
#include "reports/ZentaroReportList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

TfrmZentaroReportEditor::TfrmZentaroReportEditor(const QString& AFileName, const QByteArray& AXml,
                                                 const QString& AUserFolder, QWidget* AOwner)
    : QDialog(AOwner), m_fileName(AFileName), m_userFolder(AUserFolder)
{
    setObjectName(QStringLiteral("frmZentaroReportEditor"));
    setWindowTitle(tr("Edit Preview"));
    resize(900, 700);
    memTemplate = new QPlainTextEdit(this);
    memTemplate->setObjectName(QStringLiteral("memTemplate"));
    memTemplate->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    memTemplate->setPlainText(QString::fromUtf8(AXml));
    lblValidation = new QLabel(this);
    lblValidation->setObjectName(QStringLiteral("lblValidation"));
    lblValidation->setWordWrap(true);
    lblValidation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnPreview = new QPushButton(tr("Preview"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnSave = new QPushButton(tr("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSaveAs = new QPushButton(tr("Save As..."), this);
    btnSaveAs->setObjectName(QStringLiteral("btnSaveAs"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPreview);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnSaveAs);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memTemplate, 1);
    layout->addWidget(lblValidation);
    layout->addLayout(buttons);

    // The text is checked again at the click, because typing does not start a validation.
    // onPreview may be unset; then the click just refreshes the message.
    connect(btnPreview, &QPushButton::clicked, this, [this] {
        if (Validate() && onPreview)
            onPreview(memTemplate->toPlainText().toUtf8());
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    Validate();
}

// The parsed template is thrown away; what counts is whether there is one. The empty style sheet
// removes the red of an earlier error.
bool TfrmZentaroReportEditor::Validate()
{
    report::TemplateError error;
    const bool ok = report::parseTemplate(memTemplate->toPlainText().toUtf8(), &error).has_value();
    lblValidation->setText(ok ? tr("The template reads without error.") : error.text());
    lblValidation->setStyleSheet(ok ? QString() : QStringLiteral("color: #b00020;"));
    return ok;
}

bool TfrmZentaroReportEditor::writeTo(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed open,
    // write or commit leaves the previous template as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(memTemplate->toPlainText().toUtf8()) < 0 || !file.commit()) {
        ShowError(tr("The file \"%1\" cannot be written.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool TfrmZentaroReportEditor::Save()
{
    if (m_fileName.isEmpty())
        return SaveAs();
    // A system template goes to SaveAs, so FbReportChanged stays reserved for a file overwritten
    // in place.
    if (IsSystemReport(m_fileName)) {
        ShowInformation(tr("You cannot edit system reports."));
        return SaveAs();
    }
    if (!writeTo(m_fileName))
        return false;
    FbReportChanged = true;
    return true;
}

bool TfrmZentaroReportEditor::SaveAs()
{
    QDir().mkpath(m_userFolder);
    // Only the bare file name is taken over, which moves the proposal for a system template into
    // the user's folder.
    const QString start = QDir(m_userFolder).filePath(m_fileName.isEmpty() ? tr("New Report") + QLatin1String(kReportTemplateExtension)
                                                                           : QFileInfo(m_fileName).fileName());
    QString path = FileDialogs().getSaveFileName(tr("Save As"), start, tr("Reports (*%1)").arg(QLatin1String(kReportTemplateExtension)));
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets the template extension; "list.xml" stays as it is. The
    // system check comes afterwards, so it sees the final name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(kReportTemplateExtension);
    if (IsSystemReport(path)) {
        ShowInformation(tr("You cannot edit system reports."));
        return false;
    }
    if (!writeTo(path))
        return false;
    // Set after the write has succeeded, so that a later Save goes to the new file and a failed
    // one leaves the old name in force.
    m_fileName = path;
    FbNewReport = true;
    return true;
}
