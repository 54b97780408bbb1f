/*
 * Keeps one unowned pointer to the registered host, null until set.
 */
#include "framework/ZentaroPageHost.h"

namespace {
TZentaroPageHost* g_host = nullptr;
}

TZentaroPageHost* ZentaroPageHost()
{
    return g_host;
}

void SetZentaroPageHost(TZentaroPageHost* AHost)
{
    g_host = AHost;
}
