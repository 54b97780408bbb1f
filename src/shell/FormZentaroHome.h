#pragma once

// The Home page: quick links into the other modules and commands, facts about the open
// database (name, size, last backup), the item and country counts and the 25 most recently
// added items that have a picture ("Recently Added": one group row per item, captioned with
// its name and years, over a row with its small front and back pictures; a double click shows
// the large pictures in the picture viewer).

#include "framework/HvxTDI.h"
#include "framework/ZentaroModulePages.h"

#include <QIcon>
#include <QLabel>

#include <functional>

class NavigationBar;
class QCheckBox;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// A link of the Home page: blue text, underlined while the pointer is over it; a click runs it.
class TZentaroHomeLink : public QLabel
{
    Q_OBJECT
public:
    explicit TZentaroHomeLink(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TfrmZentaroHome : public THvxTDIChildForm, public TZentaroModulePage
{
    Q_OBJECT
public:
    explicit TfrmZentaroHome(QWidget* owner = nullptr);
    ~TfrmZentaroHome() override;

    void FormActivate(bool AForceRefresh) override;
    // The scroll-bar mode of the "Recently Added" list from the settings.
    void SetScrollbarMode();

    // Reloads the 25 newest items with a picture.
    void OpenLatestAdded();
    void ShowDatabaseInfo();
    void ShowCollectionStatistics();
    // Runs a link label's effect (by its object name).
    void RunLink(const QString& ALabel);
    // Shows the large pictures of the item of the current row in the picture viewer.
    void ShowLatestAddedPictures();
    // The pin button: collapses or expands the navigation pane.
    void imgbtnNavBarClick();
    // The pin button's picture follows the navigation pane (pinned while expanded).
    void SetPinPicture();

    QLabel* labDatabaseName = nullptr;
    QLabel* labDatabaseSize = nullptr;
    QLabel* labLastBackup = nullptr;
    QLabel* labStatiscticsRecordCount = nullptr;
    QCheckBox* chkShowHomeModule = nullptr;
    // Top-level rows: one group row per item (text: NAME_YEAR); each holds one picture row.
    QTreeWidget* dbgList = nullptr;
    QToolButton* imgbtnNavBar = nullptr;
    QIcon imgPin;
    QIcon imgUnpin;
    QTimer* tmrFormShow = nullptr;
    QTimer* tmrFormActive = nullptr;

    bool formShown() const { return FFormShow; }
    // The item ID of a row of the list (group or picture row), or 0.
    static qint64 itemId(const QTreeWidgetItem* AItem);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void tmrFormShowTimer();
    void tmrFormActiveTimer();
    void ClearStatusPanels();
    TZentaroHomeLink* link(const char* name, const char* caption);
    void retranslateUi();

    bool FFormShow = false;
    QString FDatabaseName;
    bool FForceRefresh = false;
    bool FLatestOpen = false;
    QList<std::function<void()>> m_retranslate;
};
