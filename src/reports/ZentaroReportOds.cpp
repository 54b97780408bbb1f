/*
 * Exports in three stages: it makes the members in memory, zips them into APath plus ".part", then
 * puts that file in the target's place. From the zip stage on, every failure also removes the
 * partial file. A cancel returns false and leaves AError untouched.
 */
#include "reports/ZentaroReportOds.h"

#include "data/ZentaroZipWriter.h"
#include "platform/report/ReportPainter.h"

#include <QCoreApplication>
#include <QFile>

namespace report {

bool WriteOds(const ExportJob& AJob, const QString& APath, QString* AError)
{
    std::vector<OdsPart> parts;
    if (!MakeOdsParts(AJob, &parts))
        return false;
    QList<ZipWriteEntry> entries;
    for (const OdsPart& part : parts)
        entries.append(ZipWriteEntry::FromBytes(part.name, part.bytes, part.stored));
    parts.clear();
    const QString partial = APath + QStringLiteral(".part");
    // Gets the writer's percentage and returns true to go on, or false once the cancel flag is
    // set. Without a control there is neither progress nor cancel.
    const ZipWriteResult written = WriteZipArchive(partial, entries, [&AJob](int percent) {
        if (!AJob.control)
            return true;
        if (AJob.control->progress)
            AJob.control->progress(percent, 100);
        return !(AJob.control->cancel && AJob.control->cancel->load());
    });
    if (!written.ok) {
        QFile::remove(partial);
        if (!written.cancelled && AError)
            *AError = QCoreApplication::translate("TfrmZentaroMainReport", "The file \"%1\" cannot be written.").arg(APath)
                      + QLatin1Char('\n') + written.reason;
        return false;
    }
    // Replaced only now that the new file is whole.
    if (QFile::exists(APath) && !QFile::remove(APath)) {
        QFile::remove(partial);
        if (AError)
            *AError = QCoreApplication::translate("TfrmZentaroMainReport", "The file \"%1\" cannot be written.").arg(APath);
        return false;
    }
    // QFile::rename does not overwrite an existing file, which is why the old target had to be
    // removed first.
    if (!QFile::rename(partial, APath)) {
        QFile::remove(partial);
        if (AError)
            *AError = QCoreApplication::translate("TfrmZentaroMainReport", "The file \"%1\" cannot be written.").arg(APath);
        return false;
    }
    return true;
}

} // namespace report
