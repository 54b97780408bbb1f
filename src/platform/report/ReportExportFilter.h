#pragma once

// The settings of one export of a prepared report: what its dialog offers and what happens
// after writing. Light on purpose: the resource module holds one per format.

#include <QString>

namespace report {

enum class ExportFormat { Pdf, Xlsx, Rtf, Xml, Html, Text, Csv, Dbf, Odt, Jpeg, Bmp, Png, Ods };

struct ReportExportFilter
{
    ExportFormat Format = ExportFormat::Pdf;
    QString FileFilter;         // the file dialog's filter, "CSV file (*.csv)"
    QString DefaultExt;         // with its dot
    bool ShowDialog = true;     // the file and options dialog before writing
    bool OpenAfterExport = false;
    QString Creator;            // the author written into the file where the format has one
    QString Separator;          // CSV: between fields
    bool PageBreaks = true;     // text formats: a break between pages
    bool Pictures = true;       // HTML, RTF, ODT: pictures written
    int Resolution = 150;       // pictures: dots per inch
    int Quality = 90;           // JPEG
};

// The design settings of each format.
ReportExportFilter DefaultExportFilter(ExportFormat AFormat);

} // namespace report
