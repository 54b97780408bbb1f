#pragma once

// Named colour schemes for the whole program: each name maps to a palette on the Fusion style
// plus a few accent colours that the ribbon, the navigation bar and the grids draw with.
// The schemes are data (ColorScheme::all()); several names share one look. An unknown name
// falls back to the default scheme.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>

struct ColorScheme
{
    QString name;       // the name stored in the settings
    bool dark = false;  // light text on dark surfaces
    QColor window;      // window and dialog background
    QColor base;        // text fields, grids
    QColor text;        // text on window and base
    QColor accent;      // selection, application button, active items
    QColor accentText;  // text on the accent colour
    QColor bar;         // ribbon tab row, navigation headers, status bar
    QColor panel;       // ribbon page and navigation pane body
    QColor border;      // lines between parts
    QColor hover;       // hovered buttons and items

    // The palette for the Fusion style.
    QPalette palette() const;

    static QString defaultName();
    // Every scheme, in a stable order.
    static const QList<ColorScheme>& all();
    // The scheme of that name (letter case ignored), or the default one.
    static const ColorScheme& find(const QString& name);
    static bool exists(const QString& name);

    // Switches the application to the Fusion style with the scheme's palette; every widget gets
    // QEvent::PaletteChange and ColorSchemeNotifier::instance() emits changed(). Returns the
    // scheme used.
    static const ColorScheme& applyToApplication(const QString& name);
    // The scheme last applied (the default one before any).
    static const ColorScheme& current();
};

// Tells widgets that draw with the scheme's own colours (ribbon, navigation bar) to restyle.
class ColorSchemeNotifier : public QObject
{
    Q_OBJECT

public:
    static ColorSchemeNotifier* instance();

Q_SIGNALS:
    void changed(const QString& name);
};
