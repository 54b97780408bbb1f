#pragma once

// "Manage Cloud Databases": lists every database folder of the user's cloud account (the open
// database too) as cards and deletes a chosen one with all its files. A folder whose deletion
// failed keeps its card, and the user is told; a refused token shows the connecting page with
// "No DropBox connection.".

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroSynchroDataWithCloudManage;
}
class DataSetModel;
class GridView;
class MemDataSet;
class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TZentaroDropBoxConnect;
class TZentaroSynchroCards;

class TfrmZentaroSynchroDataWithCloudManage : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroSynchroDataWithCloudManage(QWidget* owner = nullptr);
    ~TfrmZentaroSynchroDataWithCloudManage() override;

    QStackedWidget* pcManage = nullptr;
    QWidget* tsConnecting = nullptr;
    QWidget* tsDatabase = nullptr;
    QLabel* labPage11 = nullptr;
    QPushButton* btnConnectToDropBox = nullptr;
    GridView* tvSynchroDatabases = nullptr;
    QAction* acnDatabaseDelete = nullptr;
    QToolButton* btnDatabaseDelete = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnChangeAccount = nullptr;
    QTimer* tmrShow = nullptr;
    MemDataSet* cdsFileList = nullptr;
    MemDataSet* cdsDatabaseList = nullptr;
    DataSetModel* dsDatabaseList = nullptr;
    TZentaroDropBoxConnect* DropBoxConnect() const { return m_connect; }

    void InitManageForm();
    bool LoadCloudFileList();

    static QString TextDeleteFailed();

public Q_SLOTS:
    void acnDatabaseDeleteExecute();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void enableActions();

    std::unique_ptr<Ui::TfrmZentaroSynchroDataWithCloudManage> ui;

    TZentaroDropBoxConnect* m_connect = nullptr;
    TZentaroSynchroCards* m_cards = nullptr;
    bool m_shown = false;
};
