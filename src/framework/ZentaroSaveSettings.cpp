/*
 * Defines the settings writer, empty at first, so test it before calling.
 */
#include "framework/ZentaroSaveSettings.h"

std::function<bool()> WriteUserSettings;
