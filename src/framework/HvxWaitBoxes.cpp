/*
 * WaitUi falls back to a static silent implementation, so callers get a usable object without a
 * null check. Each show call makes a new box that the caller owns.
 */
#include "framework/HvxWaitBoxes.h"

namespace {

class SilentWaitBox : public HvxWaitBox
{
public:
    void setStatus(const QString&) override {}
    void refresh() override {}
};

class SilentProgressBox : public HvxProgressBox
{
public:
    void setStatus(const QString&) override {}
    void setMaximum(int) override {}
    // Kept although nothing is drawn, because step() builds on position(): three steps from 0 give
    // 3. The maximum does not limit it.
    void setPosition(int position) override { m_position = position; }
    int position() const override { return m_position; }
    void refresh() override {}

private:
    int m_position = 0;
};

class SilentWaitUi : public HvxWaitUi
{
public:
    std::unique_ptr<HvxWaitBox> showLoading() override { return std::make_unique<SilentWaitBox>(); }
    std::unique_ptr<HvxWaitBox> showStatus(const QString&) override { return std::make_unique<SilentWaitBox>(); }
    std::unique_ptr<HvxProgressBox> showProgress(const QString&, int) override
    {
        return std::make_unique<SilentProgressBox>();
    }
    MissingDatabaseChoice askDatabaseNotExists(const QString&, const QString&) override
    {
        return MissingDatabaseChoice::Cancel;
    }
};

SilentWaitUi g_silent;
HvxWaitUi* g_installed = nullptr;

} // namespace

HvxWaitUi& WaitUi()
{
    return g_installed ? *g_installed : static_cast<HvxWaitUi&>(g_silent);
}

void SetWaitUi(HvxWaitUi* ui)
{
    // The previous object is not deleted, and references already taken from WaitUi still point to
    // it.
    g_installed = ui;
}
