#pragma once

// Installs the import wizards of this folder behind framework/ZentaroWindowOpeners.h:
// "From Zentaro Database" (TfrmZentaroImportDataFromDatabase) and "From Text File (CSV)"
// (TfrmZentaroImportDataFromTXT). Each opener creates its wizard without owner, shows it modally
// over the page and reports its result. The program's start calls it once.
void installImportWindows();
