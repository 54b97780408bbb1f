#pragma once

// The people editor: the sellers and buyers of the open collection (CON_PEOPLE). Every add,
// edit and delete is written and committed at once, in its own transaction. A search box
// narrows the list to the people whose name, address, phone, e-mail or note holds the text
// (letter case ignored). Closing reloads the lookup module's people lists unfiltered. The
// result is always Rejected ("Close").
//
//   TfrmZentaroListPeople dlg(mainWindow);    // on DMZentaroList->tabPeople
//   dlg.exec();

#include "lists/ZentaroListEditor.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroListPeople;
}
class QAction;
class QTableView;
class Ribbon;
class TfrmZentaroListPeopleAdd;

class TfrmZentaroListPeople : public TZentaroListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListPeople(const TZentaroListSource& ASource, QWidget* parent = nullptr);
    // On the lookup-list module's list (PeopleListSource).
    explicit TfrmZentaroListPeople(QWidget* parent = nullptr);
    ~TfrmZentaroListPeople() override;

    // ---- components (object names are the component names)
    Ribbon* dxRibbon = nullptr;
    TZentaroSearchBox* dbeFilterString = nullptr;
    QTableView* dbgPeople = nullptr;
    QAction* acnAdd = nullptr;
    QAction* acnEdit = nullptr;
    QAction* acnDelete = nullptr;
    QAction* acnClose = nullptr;

    // The search text in force.
    QString FFilterString;

    // Shows the add dialog modally (exec by default); tests answer it instead.
    std::function<int(TfrmZentaroListPeopleAdd&)> ShowAddDialog;

    void OpenPeopleList();

public Q_SLOTS:
    void acnAddExecute();
    void acnEditExecute();
    void acnDeleteExecute();
    void acnCloseExecute();
    // The search button (and Enter in the box): search with the box's text.
    void dbeFilterStringSearch();
    // The clear button: every person again.
    void dbeFilterStringClear();
    // Leaving the box takes its text as the search text without searching; an emptied box
    // drops the search text in force (the list is not read again).
    void dbeFilterStringExit();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // Shows the add dialog over the current row (already in insert or edit); on OK posts and
    // saves, else cancels the row.
    void editInDialog();
    // Column captions on the list's fields (the list is redefined by every search).
    void applyCaptions();

    QStringList m_captions;

    std::unique_ptr<Ui::TfrmZentaroListPeople> ui;
};
