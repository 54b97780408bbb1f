#pragma once

// The templates the report window lists: the files "*.zrt" of the system folder beside the
// program and of the user's reports folder, in one order by name (case-sensitive; system before
// user for equal names). NAME is the file name with every ".zrt" removed (case-sensitive, so
// "A.ZRT" keeps its extension); folders are never listed.

#include <QString>

#include <vector>

struct TReportListEntry
{
    QString name;      // NAME
    QString filePath;  // FILE_PATH: folder and file name
};

constexpr const char* kReportTemplateExtension = ".zrt";

// The system folder: "Resource/Reports/" in the program's folder (or the folder set).
QString SystemReportsFolder();
// Sets another system folder (tests); empty restores the program's.
void SetSystemReportsFolder(const QString& AFolder);
// True when a template file lies in the system folder.
bool IsSystemReport(const QString& AFilePath, const QString& ASystemFolder = SystemReportsFolder());

std::vector<TReportListEntry> ScanReportFolders(const QString& ASystemFolder, const QString& AUserFolder);
