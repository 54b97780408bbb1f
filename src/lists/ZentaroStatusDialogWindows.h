#pragma once

// The status lists' own dialogs (lists/FormZentaroListStatusAddStatus.h, ...AddGroup.h) behind
// the interface that pages outside the lists use (framework/ZentaroStatusDialogs.h).

// Installs them for the rest of the run: the shell at start-up, and tests that drive a page's
// status commands.
void installStatusDialogWindows();
