#pragma once

// The keyword editor: the keywords of the open collection (CON_KEYWORDS). Changes stay cached
// until "Save and close"; result Accepted after a successful save, Rejected otherwise.
//
//   TfrmZentaroListKeywords dlg(mainWindow);  // on DMZentaroList->tabKeywords
//   if (dlg.exec() == QDialog::Accepted) ...refresh the active page...

#include "lists/ZentaroNameListEditor.h"

class TfrmZentaroListKeywords : public TZentaroNameListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListKeywords(const TZentaroListSource& ASource, QWidget* parent = nullptr);
    // On the lookup-list module's list (KeywordsListSource).
    explicit TfrmZentaroListKeywords(QWidget* parent = nullptr);

protected:
    QString captionText() const override { return tr("Keywords"); }
    QString addGroupText() const override { return tr("Keyword to Add"); }
    QString inUseText() const override { return tr("You cannot delete keyword which is already used in data."); }
    QString confirmDeleteText() const override { return tr("Are you sure that you want to delete selected keyword?"); }
};
