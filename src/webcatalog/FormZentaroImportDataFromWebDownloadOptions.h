#pragma once

// "Select Years": the years of a catalog search that would find too many records, as a check
// list in three columns with the number of records of the checked years. The caller gives the
// years list (dsQAPIYears) and the record count of all years (FRecordCountAll); on OK it reads
// FRecordCount and the checked entries of lbYears.

#include <QDialog>

class DataSet;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfrmZentaroImportDataFromWebDownloadOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportDataFromWebDownloadOptions(QWidget* parent = nullptr);

    // The years list shown (ID, NAME, NAME_COUNT, REC_COUNT, SORT), set before showing.
    DataSet* dsQAPIYears = nullptr;
    int FRecordCountAll = 0;   // in: the records of all years
    int FRecordCount = 0;      // out: the records of the checked years

    // The search limit: more records than this need a narrower choice.
    static constexpr int kSearchLimit = 10000;

    QListWidget* lbYears = nullptr;
    QLabel* labRecordCount = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnClearAll = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnCancel = nullptr;

    // The texts of the checked entries, in list order.
    QStringList CheckedYears() const;
    // The record count one entry stands for: read from its text ("1995 (120)", "995 (3)"),
    // otherwise the REC_COUNT of its row.
    static int EntryRecordCount(const QString& AText, int ARecCount);

    void FillYears();
    void btnSelectAllClick();
    void btnClearAllClick();
    void btnSearchClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void itemChanged(QListWidgetItem* AItem);
    void ShowRecordCount();
    void fitColumns();
    void setAllChecked(bool AChecked);
};
