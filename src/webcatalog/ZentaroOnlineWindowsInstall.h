#pragma once

// Installs the auction search and the Colnect submission behind the openers of
// framework/ZentaroWindowOpeners.h, so that the collection page can show them. The shell calls
// it once at start-up.
void installOnlineWindows();
