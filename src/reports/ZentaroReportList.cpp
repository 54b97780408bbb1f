/*
 * Merges the report templates of two folders into one sorted list and tells whether a template
 * belongs to the system folder. That folder is a process-wide override or, while the override is
 * empty, a path below the program's folder.
 */
#include "reports/ZentaroReportList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// A function-local static, created on the first call; the reference lets the setter write it.
QString& systemFolderSet()
{
    static QString folder;
    return folder;
}
} // namespace

void SetSystemReportsFolder(const QString& AFolder)
{
    systemFolderSet() = AFolder;
}

QString SystemReportsFolder()
{
    if (!systemFolderSet().isEmpty())
        return systemFolderSet();
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Resource/Reports/");
}

bool IsSystemReport(const QString& AFilePath, const QString& ASystemFolder)
{
    // "/app/Resource/Reports/A.zrt" gives "/app/Resource/Reports"; cleanPath then drops the system
    // folder's trailing slash, so that both texts can match.
    const QString folder = QFileInfo(AFilePath).absolutePath().trimmed();
    return QDir::cleanPath(folder) == QDir::cleanPath(QFileInfo(ASystemFolder).absoluteFilePath().trimmed());
}

namespace {

void scanFolder(const QString& folder, std::vector<TReportListEntry>& out)
{
    // QDir would take an empty path as the current directory.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    const QString extension = QString::fromLatin1(kReportTemplateExtension);
    // The pattern matches the extension in any letter case; only its exact form is removed.
    const QFileInfoList files = dir.entryInfoList({QLatin1Char('*') + extension},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : files) {
        if (info.isDir())
            continue;
        QString name = info.fileName();
        name.remove(extension, Qt::CaseSensitive);
        QString path = folder;
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        out.push_back({name, path + info.fileName()});
    }
}

} // namespace

std::vector<TReportListEntry> ScanReportFolders(const QString& ASystemFolder, const QString& AUserFolder)
{
    std::vector<TReportListEntry> entries;
    scanFolder(ASystemFolder, entries);
    // The same folder given twice is scanned once, or each template would be listed twice.
    if (QDir::cleanPath(ASystemFolder) != QDir::cleanPath(AUserFolder))
        scanFolder(AUserFolder, entries);
    // Must be stable: system entries were added first and stay ahead of user entries of the same
    // name.
    std::stable_sort(entries.begin(), entries.end(), [](const TReportListEntry& a, const TReportListEntry& b) {
        return a.name.compare(b.name, Qt::CaseSensitive) < 0;
    });
    return entries;
}
