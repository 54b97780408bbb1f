/*
 * Keeps one unowned pointer to the installed dialogs; unset it before they are destroyed.
 */
#include "framework/ZentaroStatusDialogs.h"

namespace {
TZentaroStatusDialogs* g_dialogs = nullptr;
}

TZentaroStatusDialogs* ZentaroStatusDialogs()
{
    return g_dialogs;
}

void SetZentaroStatusDialogs(TZentaroStatusDialogs* ADialogs)
{
    g_dialogs = ADialogs;
}
