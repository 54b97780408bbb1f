#pragma once

// The Home page: quick links into the other modules and commands, facts about the open
// database (name, size, last backup), the item and country counts and the 25 most recently
// added items that have a picture.

#include "framework/HvxTDI.h"
#include "shell/ZentaroModulePages.h"

class NavigationBar;
class QCheckBox;
class QLabel;
class QListWidget;
class QTimer;
class Query;

class TfrmZentaroHome : public THvxTDIChildForm, public TZentaroModulePage
{
    Q_OBJECT
public:
    explicit TfrmZentaroHome(QWidget* owner = nullptr);
    ~TfrmZentaroHome() override;

    void FormActivate(bool AForceRefresh) override;
    void SetScrollbarMode();

    // Reloads the 25 newest items with a picture.
    void OpenLatestAdded();
    void ShowDatabaseInfo();
    void ShowCollectionStatistics();
    // Runs a link label's effect (by its object name).
    void RunLink(const QString& ALabel);

    NavigationBar* FNavBar = nullptr;

    QLabel* labDatabaseName = nullptr;
    QLabel* labDatabaseSize = nullptr;
    QLabel* labLastBackup = nullptr;
    QLabel* labStatiscticsRecordCount = nullptr;
    QCheckBox* chkShowHomeModule = nullptr;
    QListWidget* dbgList = nullptr;
    QTimer* tmrFormShow = nullptr;
    QTimer* tmrFormActive = nullptr;

    bool formShown() const { return FFormShow; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tmrFormShowTimer();
    void tmrFormActiveTimer();
    QLabel* link(const char* name, const char* caption);

    bool FFormShow = false;
    QString FDatabaseName;
    bool FForceRefresh = false;
    bool FLatestOpen = false;
};
