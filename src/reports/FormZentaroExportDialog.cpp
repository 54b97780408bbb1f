/*
 * Builds one export dialog whose option controls depend on the format of the filter passed in, and
 * checks the input before it lets the dialog close. The constructor seeds the controls from the
 * filter, so a control that the format does not use stays null, and Settings() reads back only the
 * ones that exist. OK and Enter both end in accept(), which tests the completed file name, then
 * turns the page choice into m_pages, and closes only if both steps succeed. The page list is
 * therefore settled before the caller regains control from a confirmed dialog.
 */
#include "reports/FormZentaroExportDialog.h"

#include "framework/HvxFileDialogs.h"
#include "framework/HvxInteraction.h"
#include "platform/report/ReportExport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using report::ExportFormat;

TfrmZentaroExportDialog::TfrmZentaroExportDialog(const report::ReportExportFilter& AFilter, const QString& AFileName,
                                                 int APageCount, int ACurrentPage, QWidget* AParent)
    : QDialog(AParent), m_filter(AFilter), m_pageCount(APageCount), m_currentPage(ACurrentPage)
{
    setObjectName(QStringLiteral("frmZentaroExportDialog"));
    setWindowTitle(tr("Export"));
    auto* layout = new QVBoxLayout(this);

    auto* file = new QHBoxLayout;
    edtFileName = new QLineEdit(AFileName, this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setMinimumWidth(320);
    btnBrowse = new QPushButton(tr("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    file->addWidget(edtFileName, 1);
    file->addWidget(btnBrowse);
    auto* fileBox = new QGroupBox(tr("File"), this);
    fileBox->setLayout(file);
    layout->addWidget(fileBox);

    auto* pagesBox = new QGroupBox(tr("Page range"), this);
    auto* pages = new QVBoxLayout(pagesBox);
    rbAllPages = new QRadioButton(tr("All"), pagesBox);
    rbCurrentPage = new QRadioButton(tr("Current page"), pagesBox);
    rbPageNumbers = new QRadioButton(tr("Pages:"), pagesBox);
    edtPageNumbers = new QLineEdit(pagesBox);
    edtPageNumbers->setPlaceholderText(tr("e.g. 1-3, 5"));
    rbAllPages->setChecked(true);
    pages->addWidget(rbAllPages);
    pages->addWidget(rbCurrentPage);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(rbPageNumbers);
    numbers->addWidget(edtPageNumbers, 1);
    pages->addLayout(numbers);
    layout->addWidget(pagesBox);
    // Typing page numbers also selects their radio button, so the typed text is not ignored by
    // accept(). textEdited fires for user input only, so setting the text from code leaves the
    // choice alone.
    connect(edtPageNumbers, &QLineEdit::textEdited, rbPageNumbers, [this] { rbPageNumbers->setChecked(true); });

    auto* optionsBox = new QGroupBox(tr("Options"), this);
    auto* options = new QFormLayout(optionsBox);
    // These option rows depend on the format: CSV gets the separator, HTML gets pictures, RTF and
    // ODT get page breaks and pictures. Code that touches one of these pointers must test it for
    // null first.
    if (AFilter.Format == ExportFormat::Csv) {
        edtSeparator = new QLineEdit(AFilter.Separator, optionsBox);
        edtSeparator->setMaxLength(3);
        options->addRow(tr("Separator:"), edtSeparator);
    }
    if (AFilter.Format == ExportFormat::Text || AFilter.Format == ExportFormat::Rtf || AFilter.Format == ExportFormat::Odt) {
        chkPageBreaks = new QCheckBox(tr("Page breaks"), optionsBox);
        chkPageBreaks->setChecked(AFilter.PageBreaks);
        options->addRow(chkPageBreaks);
    }
    if (AFilter.Format == ExportFormat::Html || AFilter.Format == ExportFormat::Rtf || AFilter.Format == ExportFormat::Odt) {
        chkPictures = new QCheckBox(tr("Pictures"), optionsBox);
        chkPictures->setChecked(AFilter.Pictures);
        options->addRow(chkPictures);
    }
    chkOpenAfterExport = new QCheckBox(tr("Open after export"), optionsBox);
    chkOpenAfterExport->setChecked(AFilter.OpenAfterExport);
    options->addRow(chkOpenAfterExport);
    layout->addWidget(optionsBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    // accept is virtual, so this connection runs the override below with its checks, not the plain
    // QDialog version.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmZentaroExportDialog::Browse);
}

// A cancelled file dialog returns an empty path, and the typed name then stays as it was. The
// field shows native separators; FileName() turns them back.
void TfrmZentaroExportDialog::Browse()
{
    const QString path = FileDialogs().getSaveFileName(QString(), edtFileName->text(), m_filter.FileFilter);
    if (!path.isEmpty())
        edtFileName->setText(QDir::toNativeSeparators(path));
}

// Appends DefaultExt as it stands when the name has no suffix, so "list" with ".csv" becomes
// "list.csv". A name such as "list.old" already has a suffix and is kept. Blank input stays empty,
// which accept() relies on to detect a missing name.
QString TfrmZentaroExportDialog::FileName() const
{
    QString path = QDir::fromNativeSeparators(edtFileName->text().trimmed());
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += m_filter.DefaultExt;
    return path;
}

report::ReportExportFilter TfrmZentaroExportDialog::Settings() const
{
    report::ReportExportFilter f = m_filter;
    // An emptied separator field falls back to the separator the dialog was opened with, so
    // clearing it does not pass an empty one on.
    if (edtSeparator)
        f.Separator = edtSeparator->text().isEmpty() ? m_filter.Separator : edtSeparator->text();
    if (chkPageBreaks)
        f.PageBreaks = chkPageBreaks->isChecked();
    if (chkPictures)
        f.Pictures = chkPictures->isChecked();
    f.OpenAfterExport = chkOpenAfterExport->isChecked();
    return f;
}

void TfrmZentaroExportDialog::accept()
{
    if (FileName().isEmpty() || QFileInfo(FileName()).isDir()) {
        ShowWarning(tr("Please choose a file."));
        return;
    }
    // accept() can run several times before the dialog closes. Without clearing, pages from an
    // earlier attempt could survive a switch to "All", which is expressed by an empty list.
    m_pages.clear();
    if (rbCurrentPage->isChecked()) {
        // A negative current page is raised to index 0, the first page.
        m_pages.push_back(std::max(0, m_currentPage));
    } else if (rbPageNumbers->isChecked()) {
        bool ok = false;
        m_pages = report::ParsePageList(edtPageNumbers->text(), m_pageCount, &ok);
        // A rejected page text leaves the dialog open with the text intact for correction; m_pages
        // has no meaning until a later attempt succeeds.
        if (!ok) {
            ShowWarning(tr("The pages \"%1\" are not pages of this report (1 to %2).")
                                                                .arg(edtPageNumbers->text()).arg(m_pageCount));
            return;
        }
    }
    QDialog::accept();
}
