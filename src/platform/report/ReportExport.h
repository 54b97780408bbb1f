#pragma once

// Writers of a prepared report's page model into other formats. All read the page model only.
//
// The table formats (CSV, DBF, spreadsheet XML, XLSX) share one step, TextGrid: the text
// objects of the chosen pages become rows and columns (a column per left edge, a row per top
// edge, both across the pages so that a column stays a column from page to page).
//
// Each writer returns false with a message in AError when the file cannot be written, and
// false without a message when cancelled through the control's flag (tested between pages).

#include "platform/report/ReportExportFilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

class ReportDocument;
struct PaintControl;

struct TextGrid
{
    struct PageRows
    {
        int page = 0;
        std::vector<QStringList> rows;   // each row has columnCount cells
    };
    std::vector<double> columnLefts;     // millimetres
    std::vector<PageRows> pages;
    int columnCount() const { return int(columnLefts.size()); }
    int rowCount() const;
};

// APages: page indexes (from 0) in order; empty: every page.
TextGrid MakeTextGrid(const ReportDocument& ADoc, const std::vector<int>& APages = {});

// Parses a page list as the dialogs take it ("1-3, 5"; pages from 1) into page indexes within
// the document; empty text gives every page; nullopt-like empty vector with AOk false when the
// text is not a list.
std::vector<int> ParsePageList(const QString& AText, int APageCount, bool* AOk = nullptr);

struct ExportJob
{
    const ReportDocument* doc = nullptr;
    std::vector<int> pages;              // empty: every page
    ReportExportFilter filter;
    const PaintControl* control = nullptr;
};

bool WriteCsv(const ExportJob& AJob, const QString& APath, QString* AError);
bool WriteText(const ExportJob& AJob, const QString& APath, QString* AError);
bool WriteHtml(const ExportJob& AJob, const QString& APath, QString* AError);
bool WriteSpreadsheetXml(const ExportJob& AJob, const QString& APath, QString* AError);
bool WriteRtf(const ExportJob& AJob, const QString& APath, QString* AError);
bool WriteDbf(const ExportJob& AJob, const QString& APath, QString* AError);
bool WriteOdt(const ExportJob& AJob, const QString& APath, QString* AError);

// The members of an Open Document spreadsheet of the chosen pages (a table per page, the rows
// and columns of the text grid), in the order the format wants them: "mimetype" first, to be
// stored uncompressed. Zipping them is left to the caller. False without parts when cancelled.
struct OdsPart
{
    QString name;
    QByteArray bytes;
    bool stored = false;
};
bool MakeOdsParts(const ExportJob& AJob, std::vector<OdsPart>* AParts);

} // namespace report
