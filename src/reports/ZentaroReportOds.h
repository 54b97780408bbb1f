#pragma once

// The Open Document spreadsheet export of a prepared report: the format's members from the page
// model, zipped through the shared zip writer into a file beside the target that replaces the
// target only when complete (a failed or cancelled export leaves an existing file as it was).

#include "platform/report/ReportExport.h"

namespace report {

bool WriteOds(const ExportJob& AJob, const QString& APath, QString* AError);

} // namespace report
