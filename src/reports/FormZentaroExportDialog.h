#pragma once

// The dialog of one report export: the file, the pages and the options of its format. It
// edits a copy of the export's settings; Settings() gives them back after OK.

#include "platform/report/ReportExportFilter.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmZentaroExportDialog : public QDialog
{
    Q_OBJECT

public:
    TfrmZentaroExportDialog(const report::ReportExportFilter& AFilter, const QString& AFileName, int APageCount,
                            int ACurrentPage, QWidget* AParent = nullptr);

    report::ReportExportFilter Settings() const;
    QString FileName() const;
    // Page indexes from 0; empty for every page (valid only after OK).
    std::vector<int> Pages() const { return m_pages; }

    QLineEdit* edtFileName = nullptr;
    QPushButton* btnBrowse = nullptr;
    QRadioButton* rbAllPages = nullptr;
    QRadioButton* rbCurrentPage = nullptr;
    QRadioButton* rbPageNumbers = nullptr;
    QLineEdit* edtPageNumbers = nullptr;
    QLineEdit* edtSeparator = nullptr;     // CSV only
    QCheckBox* chkPageBreaks = nullptr;    // text formats only
    QCheckBox* chkPictures = nullptr;      // HTML, RTF, ODT only
    QCheckBox* chkOpenAfterExport = nullptr;
    QPushButton* btnOK = nullptr;

    void accept() override;

private:
    void Browse();

    report::ReportExportFilter m_filter;
    int m_pageCount = 0;
    int m_currentPage = 0;
    std::vector<int> m_pages;
};
