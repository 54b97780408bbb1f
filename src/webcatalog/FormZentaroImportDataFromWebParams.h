#pragma once

// "Search Parameters": what a catalog search looks for. A country, a keyword and a year from the
// count lists the catalog server supplies (each entry with the number of records it finds), which
// narrow each other; whether additional pictures are wanted; and for a search of more than
// 10,000 records a set of years ("Select Years"). On OK the caller reads the five public fields.
//
//   TfrmZentaroImportDataFromWebParams dialog(parent);
//   if (dialog.exec() == QDialog::Accepted) search(dialog.FParCountry, dialog.FParKeywords, ...);

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class DataSetModel;
class MemDataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TfrmZentaroImportDataFromWebDownloadOptions;
class TZentaroParamPicker;

class TfrmZentaroImportDataFromWebParams : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportDataFromWebParams(QWidget* parent = nullptr);
    ~TfrmZentaroImportDataFromWebParams() override;

    // ---- the choice, read by the caller after OK
    QString FParCountry;        // the country's number, empty for none
    QString FParKeywords;       // the keyword's number, empty for none
    QString FParIssuedYears;    // comma-separated years ("UnknownYear" for unknown), empty: all
    bool FParAdditionalImages = true;
    int FCoinCount = 0;         // records the choice finds, as the lists tell it

    // More records than this need a year.
    static constexpr int kSearchLimit = 10000;

    // ---- the count lists (ID, NAME, NAME_COUNT, REC_COUNT, SORT), index "SortFields"
    MemDataSet* cdsQAPICountry = nullptr;
    MemDataSet* cdsQAPIKeywords = nullptr;
    MemDataSet* cdsQAPIYears = nullptr;

    QComboBox* dbeParCountry = nullptr;
    QComboBox* dbeParKeywords = nullptr;
    QComboBox* dbeParIssuedYear = nullptr;
    QCheckBox* chkParAdditionalImages = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnSelectYears = nullptr;
    QToolButton* btnSelectCountry = nullptr;
    QToolButton* btnSelectKeyword = nullptr;
    QToolButton* btnClearCountry = nullptr;
    QToolButton* btnClearKeyword = nullptr;
    QToolButton* btnClearYears = nullptr;
    QLabel* labColnect = nullptr;
    QTimer* tmrFormShow = nullptr;

    // Requests the count lists and refills the lists. AChangedControl: "dbeParCountry",
    // "dbeParKeywords" or empty; AFull: the country and keyword lists of the opening. The
    // replies are read whole before any list changes, so a failure (raised as EHttpError or
    // EConvertError) leaves all three lists as they were.
    void LoadSearchParamCounts(const QString& AChangedControl, bool AFull);
    // Checks the choice, asks for years when needed, fills the public fields and closes with OK.
    void AcceptSearchParams(bool ASelectYears);

    // The box's chosen entry: its ID ("" for none), and choosing the entry whose NAME_COUNT is
    // AText (empty or unknown: none), which runs the box's change handler.
    QString BoxValue(QComboBox* ABox) const;
    void SetBoxText(QComboBox* ABox, const QString& AText);
    void ClearBox(QComboBox* ABox);

    void tmrFormShowTimer();
    void btnClearClick();
    void btnSelectCountryClick();
    void btnSelectKeywordClick();
    void labColnectClick();

    // How the nested windows are shown: exec() unless a test replaces it.
    std::function<int(TfrmZentaroImportDataFromWebDownloadOptions&)> FRunSelectYears;
    std::function<int(TZentaroParamPicker&)> FRunPicker;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CountRow
    {
        QString id, name, nameCount;
        int recCount = 0;
        std::optional<int> sort;
    };
    using CountRows = std::vector<CountRow>;
    static CountRows ParseCountList(const QString& AText, bool AYears);
    static void RefillList(MemDataSet& AList, const CountRows& ARows, bool AYears);
    static bool HasId(const CountRows& ARows, const QString& AId);

    void retranslate();
    MemDataSet* createList(const char* AName, int ANameSize, int ANameCountSize);
    void bindBox(QComboBox* ABox, MemDataSet* AList, DataSetModel*& AModel, int ADropDownWidth);
    void syncBox(QComboBox* ABox);
    void boxChosen(QComboBox* ABox, int AIndex);
    void boxChanged(const QString& AChangedControl);
    void openPicker(TZentaroParamPicker& APicker, QComboBox* ABox);
    MemDataSet* listOf(QComboBox* ABox) const;

    DataSetModel* dsQAPICountry = nullptr;
    DataSetModel* dsQAPIKeywords = nullptr;
    DataSetModel* dsQAPIYears = nullptr;
    bool m_syncing = false;
};
