#pragma once

// Installs the main window's hook that closes a catalog search (OpenQAPISearchResults of
// webcatalog/ZentaroCatalogResults.h). The program start calls it once.
void installCatalogResultsHook();
