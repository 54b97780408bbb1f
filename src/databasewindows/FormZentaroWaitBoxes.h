#pragma once

// The wait boxes and the missing-database dialog behind the logic layers' HvxWaitUi.

#include "framework/HvxWaitBoxes.h"

#include <QPointer>
#include <QWidget>

class TZentaroWaitBoxWindows : public HvxWaitUi
{
public:
    // The boxes centre on the owner's window (none: on the screen).
    explicit TZentaroWaitBoxWindows(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    std::unique_ptr<HvxWaitBox> showLoading() override;
    std::unique_ptr<HvxWaitBox> showStatus(const QString& text) override;
    std::unique_ptr<HvxProgressBox> showProgress(const QString& text, int maximum) override;
    MissingDatabaseChoice askDatabaseNotExists(const QString& databaseName, const QString& path) override;

private:
    QPointer<QWidget> m_owner;
};

// Installs the windows as the program's wait boxes (once, at program start) and returns them.
TZentaroWaitBoxWindows& installWaitBoxWindows(QWidget* owner = nullptr);
