#pragma once

// "Find And Replace": replaces a piece of text by another in chosen text columns of many items
// at once (the items of the browser's filter, all items, or the selected ones). The window
// takes the texts, the scope, the kind of match and the ticked columns; the work is
// data/ZentaroFindAndReplace.h: the candidates are read on the second connection, replaced in
// memory with a progress line (the screen updates every fifth row) and written in one
// transaction.
//
// The opener sets the inputs, shows the window modally and afterwards reads FbDataSetRefresh
// (some run saved changes). "Close" during a run only asks the run to stop; a stopped run
// saves nothing.

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class TZentaroFindAndReplace;

class TfrmZentaroCollectionFindAndReplace : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionFindAndReplace(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionFindAndReplace() override;

    // ---- inputs, set before the window is shown
    int FiMainFormItems = 0;
    int FiAllItems = 0;
    int FiSelectedItems = 0;
    QString FsMainFormFilter;  // the browser's WHERE text, or empty
    QStringList FstItemsIDs;   // the selected items' ids
    // ---- output
    bool FbDataSetRefresh = false;

    // ---- controls (object names are the component names)
    QLabel* labTitle = nullptr;
    QLabel* labNote = nullptr;
    QGroupBox* gbRecords = nullptr;
    QRadioButton* rbMainFormRecords = nullptr;
    QRadioButton* rbAllRecords = nullptr;
    QRadioButton* rbSelectedRecords = nullptr;
    QGroupBox* gbReplaceType = nullptr;
    QRadioButton* rbReplaceType1 = nullptr;  // "%A%"
    QRadioButton* rbReplaceType2 = nullptr;  // "A%"
    QRadioButton* rbReplaceType3 = nullptr;  // "%A"
    QGroupBox* gbReplaceText = nullptr;
    QLabel* labFind = nullptr;
    QLineEdit* dbeFind = nullptr;
    QLabel* labReplace = nullptr;
    QLineEdit* dbeReplace = nullptr;
    QGroupBox* gbFields = nullptr;
    QListWidget* lstFieldList = nullptr;  // the tick list of cdsFieldList
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnUnselectAll = nullptr;
    QPushButton* btnReplace = nullptr;
    QWidget* panProgress = nullptr;
    QLabel* labProgress = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* labRecordsCount = nullptr;
    QPushButton* btnClose = nullptr;

    // The "Replace" button: checks the inputs, selects, replaces and saves.
    void btnReplaceClick();
    // Ticks or unticks every field; the focused row stays focused.
    void SelectAllFields(bool AChecked);
    // "Close": during a run only a stop request; otherwise closes (Cancel).
    void btnCloseClick();
    // The columns ticked, in list order.
    QStringList SelectedFields() const;

    bool Editing() const { return FbEditing; }
    int RecEditedCount() const { return FiRecEditedCount; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void createControls();
    void retranslate();
    void fillFieldList();
    void showProgress(bool AShow);

    std::unique_ptr<TZentaroFindAndReplace> FRun;
    QStringList FstSelectedFields;
    int FiRecEditedCount = 0;
    bool FbEditing = false;
    bool FForcedStop = false;
    bool FAnyRecordEdited = false;
};
