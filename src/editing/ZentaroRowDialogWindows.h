#pragma once

// Installs the quantity, purchase and sale dialogs of this folder behind
// framework/ZentaroRowDialogs.h, so the pages of other folders open them. The program's start
// calls it once; tests call it when they want the real dialogs. It installs the grid editor for
// many items ("Edit Multi Coins (Table)") too.
void installRowDialogWindows();
