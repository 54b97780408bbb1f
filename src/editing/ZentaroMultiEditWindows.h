#pragma once

// Installs "Multi Edit" and "Add Quantity" for many items as the collection page's dialogs of
// "Edit Multi Coins" and "Edit Multi Quantities" (framework/ZentaroMultiEditDialogs.h).
void installMultiEditWindows();
