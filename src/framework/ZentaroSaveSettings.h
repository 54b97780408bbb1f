#pragma once

// Writing the user settings from a window that changed some of them (General.ini, and the
// secrets into the desktop's secret store). The program installs the writer at start; without
// one the changes stay in memory until the program writes the settings itself.

#include <functional>

// Writes the settings; false when they could not be written. Empty until installed.
extern std::function<bool()> WriteUserSettings;
