/*
 * Expands a small table of looks into full colour schemes and applies one of them to the
 * application. makeScheme derives the surface colours from a look's tint and accent; the list is
 * built once, on first use, and find returns references into it. applyToApplication records the
 * resolved name in g_current, sets style and palette, and then announces the change; current()
 * looks the recorded name up again.
 */
#include "platform/ui/ColorScheme.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

// One look: a tint for the surfaces and an accent. Light looks derive their surfaces from the
// tint by mixing with white, dark looks by mixing with near-black.
struct Look
{
    const char* name;
    bool dark;
    const char* accent;
    const char* tint;
};

// Names as the settings store them. Several names share one look.
const Look kLooks[] = {
    {"Office2010Blue", false, "#2b579a", "#c5d7ee"},
    {"Office2007Blue", false, "#2f5f9e", "#bcd2ee"},
    {"Office2007Silver", false, "#5b6b80", "#d5d9df"},
    {"Office2007Green", false, "#3c7d3a", "#cfe3c9"},
    {"Office2007Pink", false, "#b04a7c", "#f0d0df"},
    {"Office2007Black", true, "#4a90d9", "#3a3a3a"},
    {"Office2010Silver", false, "#5e6b7d", "#dcdfe4"},
    {"Office2010Black", true, "#5b9bd5", "#3b3b3b"},
    {"Office2013White", false, "#2b579a", "#f4f4f4"},
    {"Office2013LightGray", false, "#2b579a", "#e3e3e3"},
    {"Office2013DarkGray", true, "#5b9bd5", "#505050"},
    {"Office2016Colorful", false, "#2b579a", "#d6e2f3"},
    {"Office2016Dark", true, "#3c8ddc", "#2d2d30"},
    {"Silver", false, "#6b7685", "#d8dce2"},
    {"Caramel", false, "#9a6a3a", "#eadbc6"},
    {"Lilian", false, "#7a5aa8", "#e2d9ef"},
    {"Foggy", false, "#5a7890", "#dde5ec"},
    {"GlassOceans", false, "#1f7a8c", "#cfe8ee"},
    {"iMaginary", false, "#3a6ea5", "#e4ecf5"},
    {"LiquidSky", false, "#2d8bd0", "#cfe6f7"},
    {"LondonLiquidSky", false, "#4d6d8c", "#d9e2ea"},
    {"McSkin", false, "#6d7a88", "#e6e8eb"},
    {"Metropolis", false, "#1ba1e2", "#f2f2f2"},
    {"Seven", false, "#2f6fb5", "#dbe7f5"},
    {"SevenClassic", false, "#4a6785", "#e1e6ec"},
    {"Sharp", true, "#3f8fd2", "#34383d"},
    {"Stardust", true, "#d08a2a", "#3e3a36"},
    {"Springtime", false, "#4f9a3a", "#dcefd2"},
    {"Valentine", false, "#c0395a", "#f5d6de"},
    {"Summer2008", false, "#c98a12", "#f6ebc8"},
    {"Xmas2008Blue", false, "#2a5fa8", "#d3e1f4"},
};

// Linear blend per channel: t = 0 gives a, t = 1 gives b, and t must stay between them. A red of
// 58 mixed with 30 at 0.45 gives 58 * 0.55 + 30 * 0.45, about 45. Alpha is not carried over; the
// result is opaque.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

ColorScheme makeScheme(const Look& look)
{
    ColorScheme s;
    s.name = QString::fromLatin1(look.name);
    s.dark = look.dark;
    s.accent = QColor(QLatin1String(look.accent));
    const QColor tint(QLatin1String(look.tint));
    if (look.dark) {
        const QColor black(0x1e, 0x1e, 0x1e);
        // The tint itself is the window here. For a tint of #3a3a3a (58 per channel) the bar comes
        // to about 41 and the base to 45, both darker than the window, while panel (70), hover
        // (86) and border (93) are lighter.
        s.window = tint;
        s.base = mix(tint, black, 0.45);
        s.text = QColor(0xf0, 0xf0, 0xf0);
        s.accentText = Qt::white;
        s.bar = mix(tint, black, 0.6);
        s.panel = mix(tint, Qt::white, 0.06);
        s.border = mix(tint, Qt::white, 0.18);
        s.hover = mix(tint, Qt::white, 0.14);
    } else {
        // The larger the share of white, the paler the surface. For the tint #c5d7ee the red
        // channel runs from 223 in the bar through 239 in the window and 245 in the panel to 255
        // in the base.
        s.window = mix(tint, Qt::white, 0.72);
        s.base = Qt::white;
        s.text = QColor(0x20, 0x20, 0x20);
        s.accentText = Qt::white;
        s.bar = mix(tint, Qt::white, 0.45);
        s.panel = mix(tint, Qt::white, 0.82);
        s.border = mix(tint, QColor(0x60, 0x60, 0x60), 0.25);
        // Taken from the accent, unlike the dark branch, which lightens the tint.
        s.hover = mix(s.accent, Qt::white, 0.82);
    }
    return s;
}

// Empty until a scheme is first applied; after that it holds the name of an entry in the list,
// since the resolved name is stored and not the one asked for.
QString g_current;

} // namespace

QPalette ColorScheme::palette() const
{
    QPalette p;
    const QColor disabledText = mix(text, window, 0.55);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, mix(base, accent, dark ? 0.08 : 0.04));
    p.setColor(QPalette::ToolTipBase, dark ? panel : QColor(0xff, 0xff, 0xe8));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, panel);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, dark ? mix(panel, Qt::white, 0.2) : Qt::white);
    p.setColor(QPalette::Midlight, mix(panel, border, 0.5));
    p.setColor(QPalette::Mid, border);
    p.setColor(QPalette::Dark, mix(border, Qt::black, 0.3));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, accentText);
    p.setColor(QPalette::Link, dark ? mix(accent, Qt::white, 0.35) : accent);
    p.setColor(QPalette::LinkVisited, mix(accent, QColor(0x80, 0x00, 0x80), 0.5));
    // The setColor calls above, given no group, set the role for all colour groups. The disabled
    // colours must therefore come after them, or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, mix(accent, window, 0.5));
    return p;
}

QString ColorScheme::defaultName() { return QStringLiteral("Office2010Blue"); }

const QList<ColorScheme>& ColorScheme::all()
{
    // The list is never altered after this, so references to its entries stay valid while the
    // program runs.
    static const QList<ColorScheme> schemes = [] {
        QList<ColorScheme> list;
        for (const Look& look : kLooks)
            list.append(makeScheme(look));
        return list;
    }();
    return schemes;
}

// Tries the name without outer blanks and letter case, so " silver " finds "Silver"; then the
// default name; then the first entry. It always returns a scheme, so use exists() to tell an
// unknown name from the default.
const ColorScheme& ColorScheme::find(const QString& name)
{
    const auto& list = all();
    for (const ColorScheme& s : list)
        if (s.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return s;
    for (const ColorScheme& s : list)
        if (s.name == defaultName())
            return s;
    return list.first();
}

bool ColorScheme::exists(const QString& name)
{
    for (const ColorScheme& s : all())
        if (s.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const ColorScheme& ColorScheme::applyToApplication(const QString& name)
{
    const ColorScheme& s = find(name);
    g_current = s.name;
    // Without an application object only the name is recorded and the signal sent.
    if (qApp) {
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(s.palette());
    }
    // Sent last, so that a slot already finds the new scheme in current() and in the application's
    // palette. It is sent even when the same scheme is applied again.
    Q_EMIT ColorSchemeNotifier::instance()->changed(s.name);
    return s;
}

const ColorScheme& ColorScheme::current() { return find(g_current.isEmpty() ? defaultName() : g_current); }

ColorSchemeNotifier* ColorSchemeNotifier::instance()
{
    static ColorSchemeNotifier notifier;
    return &notifier;
}
