#pragma once

// Installs the auction search, the Colnect submission, the update wizard and the import of a
// Colnect member's lists behind the openers of framework/ZentaroWindowOpeners.h, so that the
// collection page can show them. The shell calls it once at start-up.
void installOnlineWindows();
