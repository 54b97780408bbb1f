#include "framework/HvxFunctionsUi.h"

#include "framework/HvxSettings.h"

ui::ScrollbarMode GetScrollbarMode(int settingValue)
{
    if (settingValue == -1)
        settingValue = Settings->ScrollbarMode;
    switch (settingValue) {
    case 2: return ui::ScrollbarMode::Touch;
    case 3: return ui::ScrollbarMode::Hybrid;
    default: return ui::ScrollbarMode::Classic;
    }
}
