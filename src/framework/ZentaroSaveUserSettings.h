#pragma once

// Saving the user settings (General.ini, and the secrets into the desktop's secret store) from
// a window that cannot see the main window: the main window sets SaveUserSettingsHook to its
// MngUserSettings(gaSave) while it exists; without one, SaveUserSettings does nothing.

#include <functional>

extern std::function<void()> SaveUserSettingsHook;

// Runs the hook when one is set.
void SaveUserSettings();
