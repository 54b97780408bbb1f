#include "framework/HvxFileDialogs.h"

namespace {

class SilentFileDialogs : public HvxFileDialogs
{
public:
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return QString(); }
};

SilentFileDialogs g_silent;
HvxFileDialogs* g_installed = nullptr;

} // namespace

HvxFileDialogs& FileDialogs()
{
    return g_installed ? *g_installed : static_cast<HvxFileDialogs&>(g_silent);
}

void SetFileDialogs(HvxFileDialogs* dialogs)
{
    g_installed = dialogs;
}
