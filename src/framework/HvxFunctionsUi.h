#pragma once

// The helpers of HvxFunctions.h that speak in terms of our widgets, kept apart so that the
// logic stays headless.

#include "platform/ui/ScrollbarMode.h"

// The grid scroll-bar mode of a stored setting: 2 touch, 3 hybrid, anything else classic
// (the values the settings dialog offers: 0 "Classic", 2 "Touch", 3 "Hybrid").
// -1 takes the setting ScrollbarMode.
ui::ScrollbarMode GetScrollbarMode(int settingValue = -1);
