#pragma once

// The file dialogs behind the logic layers' HvxFileDialogs.

#include "framework/HvxFileDialogs.h"

#include <QPointer>
#include <QWidget>

class TZentaroFileDialogWindows : public HvxFileDialogs
{
public:
    explicit TZentaroFileDialogWindows(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    QString getOpenFileName(const QString& caption, const QString& startFolder, const QString& filter) override;
    QString getSaveFileName(const QString& caption, const QString& startFolder, const QString& filter) override;
    QString getExistingDirectory(const QString& caption, const QString& startFolder) override;

private:
    QPointer<QWidget> m_owner;
};

// Installs the dialogs as the program's file choices (once, at program start) and returns them.
TZentaroFileDialogWindows& installFileDialogWindows(QWidget* owner = nullptr);
