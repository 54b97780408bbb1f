/*
 * Maps each module to its page class and factory in a fixed table, and finds the module again from
 * a class. Registering a module twice keeps the later entry.
 */
#include "framework/ZentaroModulePages.h"

#include <array>

namespace {
std::array<TZentaroModulePageClass, ZentaroModuleCount>& registry()
{
    static std::array<TZentaroModulePageClass, ZentaroModuleCount> pages;
    return pages;
}
}

void RegisterZentaroModulePage(TZentaroModule AModule, const QMetaObject* APageClass,
                               std::function<THvxTDIChildForm*()> ACreate)
{
    const int index = int(AModule);
    if (index < 0 || index >= ZentaroModuleCount)
        return;
    registry()[index] = TZentaroModulePageClass{APageClass, std::move(ACreate)};
}

TZentaroModulePageClass ZentaroModulePageClass(TZentaroModule AModule)
{
    const int index = int(AModule);
    if (index < 0 || index >= ZentaroModuleCount)
        return {};
    return registry()[index];
}

int ZentaroModuleOfClass(const QMetaObject* AClass)
{
    // Needed because unregistered slots hold a null class: a null argument would otherwise match
    // the first empty one.
    if (!AClass)
        return -1;
    // Compares meta-object addresses, so a class derived from a registered page gives -1.
    for (int i = 0; i < ZentaroModuleCount; ++i)
        if (registry()[i].pageClass == AClass)
            return i;
    return -1;
}

bool AnyZentaroModulePageRegistered()
{
    // An entry counts only with both a class and a factory.
    for (const TZentaroModulePageClass& c : registry())
        if (c.isValid())
            return true;
    return false;
}

void ClearZentaroModulePages()
{
    registry() = {};
}
