#pragma once

// The default values editor: the values a new item of the open collection starts with, stored
// in CON_DEFAULT_VALUES (see ZentaroDefaultValues.h). Two pages of fields ("General",
// "Personal") and the option "Use in Automatic Import"; "Save and Close" replaces the stored
// rows, "Cancel and Close" writes nothing, "Clear All" empties every field.
//
//   TfrmZentaroDefaultValues dlg(mainWindow);  // lists of DMZentaroList
//   dlg.exec();

#include "data/ZentaroDefaultValues.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroDefaultValues;
}
class DataSet;
class QAction;
class QCheckBox;
class QLabel;
class QTabWidget;
class QWidget;
class Ribbon;

// Where the editor's lists come from (the lookup-list module in the program).
struct TZentaroDefaultValuesLookups
{
    // The country list (ID, NAME), open.
    std::function<DataSet*()> countries;
    // The distinct values in use of an item column, opened on demand (null: no list).
    std::function<DataSet*(const QString& AColumn)> values;
};

class TfrmZentaroDefaultValues : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroDefaultValues(const TZentaroDefaultValuesLookups& ALookups, QWidget* parent = nullptr);
    // On the lookup-list module's lists (DefaultValuesLookups).
    explicit TfrmZentaroDefaultValues(QWidget* parent = nullptr);
    ~TfrmZentaroDefaultValues() override;

    Ribbon* dxRibbon = nullptr;
    QTabWidget* pcMain = nullptr;
    QCheckBox* chkUseInAutomaticImport = nullptr;
    QAction* acnSave = nullptr;
    QAction* acnCancel = nullptr;
    QAction* acnClearAll = nullptr;

    // The control of an item column (its object name is "edt" followed by the column).
    QWidget* control(const QString& AColumn) const { return m_controls.value(AColumn); }
    QLabel* label(const QString& AColumn) const { return m_labels.value(AColumn); }
    // The value a control holds as it is stored (the country's ID for the country list).
    QString controlValue(const QString& AColumn) const;
    // Shows a stored value in a control.
    void setControlValue(const QString& AColumn, const QString& AValue);

public Q_SLOTS:
    void acnSaveExecute();
    void acnCancelExecute();
    void acnClearAllExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void retranslate();
    void loadValues();
    void fillList(const QString& AColumn);

    std::unique_ptr<Ui::TfrmZentaroDefaultValues> ui;
    TZentaroDefaultValuesLookups m_lookups;
    QHash<QString, QWidget*> m_controls;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, QWidget*> m_sections;  // by section caption
    QHash<QObject*, QString> m_lazyLists;  // list boxes not filled yet -> column
};
