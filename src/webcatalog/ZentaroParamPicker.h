#pragma once

// The picker of a search parameter: a larger view of the country or keyword list of "Search
// Parameters" with a search box. The picker works in the caller's own list (it filters it and
// moves its current row) and leaves it unfiltered when it closes. The country and keyword
// pickers are this window with their own caption, column title and placeholder.

#include <QDialog>

class DataSet;
class DataSetModel;
class QLineEdit;
class QPushButton;
class QTableView;

class TZentaroParamPicker : public QDialog
{
    Q_OBJECT

public:
    TZentaroParamPicker(DataSet* AList, QWidget* parent);

    // The NAME_COUNT of the row to show first (empty: the first row); set before showing.
    QString FCountryLocate;

    QTableView* dbgList = nullptr;
    QLineEdit* dbeFilterString = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnCancel = nullptr;

    // Search-box button 0 (and Enter in the box): filter the list by the box's text.
    void ApplyFilter();
    // Search-box button 1: with a filter applied show all rows again (the text stays); else
    // empty the box.
    void ClearFilter();
    // "Search" or a double click: choose the selected row.
    void btnSearchClick();
    QString filterString() const { return FFilterString; }

    void done(int result) override;

protected:
    // The texts that differ between the pickers.
    virtual QString captionText() const = 0;
    virtual QString columnText() const = 0;
    virtual QString placeholderText() const = 0;

    void retranslate();
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RemoveFilter();
    void LocateStartRow();
    void filterBy(const QString& AText);
    void filterBoxLeft();

    DataSet* m_list;
    DataSetModel* m_model = nullptr;
    QString FFilterString;
    bool m_shown = false;
};
