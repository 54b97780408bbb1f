/*
 * Saves settings through a replaceable hook, doing nothing while it is empty.
 */
#include "framework/ZentaroSaveUserSettings.h"

std::function<void()> SaveUserSettingsHook;

void SaveUserSettings()
{
    if (SaveUserSettingsHook)
        SaveUserSettingsHook();
}
