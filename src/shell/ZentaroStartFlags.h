#pragma once

// Small flag pictures of the interface languages, drawn in code (16 x 11 pixels).

#include <QIcon>

// The flag of a language number of the settings (1 English, 10 German, ...); a grey box for others.
QIcon LanguageFlag(int language);
