#pragma once

// Opening a web or mail address, or a local file, in the desktop's default program.
//
// Every window that opens an address calls OpenUrl; tests replace it to see what would have
// been opened without starting a program.

#include <functional>

class QString;
class QUrl;

// Whether the desktop had a program for the address and started it.
extern std::function<bool(const QUrl&)> OpenUrl;

// The desktop's opener, which OpenUrl holds unless replaced.
bool DesktopOpenUrl(const QUrl& AUrl);

// The address a stored web link opens: http or https, or a text without a scheme taken as
// http; anything else (another scheme, a path, a host without a dot) gives an invalid QUrl and
// is not opened.
QUrl WebLinkAddress(const QString& AValue);
