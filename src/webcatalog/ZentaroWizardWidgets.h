#pragma once

// Small makers the web-catalog wizards build their pages with.

#include <QFont>
#include <QLabel>
#include <QLatin1String>
#include <QWidget>

namespace ZentaroWizard {

// A page's heading: bold, a quarter larger than the window's font.
inline QLabel* heading(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    label->setFont(f);
    return label;
}

// A widget of type T with its object name, owned by parent.
template <typename T>
T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace ZentaroWizard
