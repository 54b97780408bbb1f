#pragma once

// The XLSX writer of a prepared report (libxlsxwriter): the text grid of the chosen pages, one
// worksheet per page. Same contract as the writers of platform/report/ReportExport.h.

#include <QString>

namespace report {
struct ExportJob;
bool WriteXlsx(const ExportJob& AJob, const QString& APath, QString* AError);
} // namespace report
