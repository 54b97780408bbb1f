#pragma once

// The frame of a command that works through the selected items of the collection page: a
// progress box with Cancel ("Editing Records...", the bar up to 1.05 times the count, so it is
// not full before the save), modal to the application so the windows behind it take no input,
// and the hourglass cursor. Pending events (a repaint, the Cancel button) are processed every 30
// items. Leaving the scope, also by an exception, closes the box and restores the cursor.
//
//   TZentaroCollectionSelectionRun run(*this, ids.size());
//   ... per item: if (!run.Step()) -> stop (the command rolls back) ...
//   run.SetStatus(tr("Saving Records..."));
//   run.Finish();

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class TZentaroCollectionSelectionRun
{
public:
    TZentaroCollectionSelectionRun(QWidget& APage, int ACount);
    ~TZentaroCollectionSelectionRun();
    TZentaroCollectionSelectionRun(const TZentaroCollectionSelectionRun&) = delete;
    TZentaroCollectionSelectionRun& operator=(const TZentaroCollectionSelectionRun&) = delete;

    // One item done; false once the user asked to stop.
    bool Step();
    void SetStatus(const QString& AText);
    // The bar at its end.
    void Finish();
    bool Stopped() const;
    int Position() const;
    int Maximum() const;
    QProgressDialog* Box() const { return m_box.get(); }

private:
    std::unique_ptr<QProgressDialog> m_box;
    bool m_cursor = false;
};
