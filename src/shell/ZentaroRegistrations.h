#pragma once

// The program's own implementations behind the interfaces that framework/ declares, registered
// by the shell, which alone knows every window folder.

// Registers the program's own module pages (Home, the collection browser) with the module-page
// registry (framework/ZentaroModulePages.h).
void RegisterZentaroModulePages();
