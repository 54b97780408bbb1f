#pragma once

// "Select Database": the cloud databases the synchronisation wizard may pair with the open one,
// as cards, for adding (FFormType 1) or changing (2) a pairing. Offered are the wizard's cloud
// databases (never the open one) that are not paired yet; when changing, the edited partner is
// offered too. With nothing to offer, "Save and close" stays hidden and a double click does
// nothing. After "Save and close" the chosen card is the current row of cdsDatabaseListSelect.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroSynchroDataWithCloudDatabase;
}
class DataSetModel;
class GridView;
class MemDataSet;
class QLabel;
class QPushButton;
class TZentaroSynchroCards;
class TfrmZentaroSynchroDataWithCloud;

class TfrmZentaroSynchroDataWithCloudDatabase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroSynchroDataWithCloudDatabase(QWidget* owner = nullptr);
    ~TfrmZentaroSynchroDataWithCloudDatabase() override;

    int FFormType = 1;  // 1 add, 2 edit
    TfrmZentaroSynchroDataWithCloud* FfrmZentaroSynchroDataWithCloud = nullptr;

    MemDataSet* cdsDatabaseListSelect = nullptr;
    DataSetModel* dsDatabaseListSelect = nullptr;
    QLabel* labHeading = nullptr;
    GridView* tvSynchroDatabases = nullptr;
    QPushButton* btnSaveExit = nullptr;
    QPushButton* btnCancel = nullptr;

    // Fills the choices from the wizard (run 1 ms after the dialog is shown).
    void FillDatabaseChoices();

public Q_SLOTS:
    void btnSaveExitClick();
    void btnCancelClick();
    void tvSynchroDatabasesDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroSynchroDataWithCloudDatabase> ui;

    TZentaroSynchroCards* m_cards = nullptr;
    bool m_shown = false;
};
