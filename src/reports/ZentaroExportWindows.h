#pragma once

// Installs the export windows of this folder behind framework/ZentaroExportWindows.h: "Export
// to Text File" (TfrmZentaroExportDataToTXT), "Export to HTML" (TfrmZentaroExportDataToHTML) and
// "Export Images" (TfrmZentaroExportImages). Each opener creates its window without owner, copies
// the hand-over into the window's public fields, and shows it modally. The program's start calls
// it once.
void installExportWindows();
