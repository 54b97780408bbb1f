#pragma once

// The dialogs of the item-editing folder that the collection page's many-item commands show:
// "Edit Multi Coins" and "Edit Multi Quantities". The page reads the user's choices through
// these small interfaces and does the writing itself; the folder that owns the dialogs installs
// a factory for each at start-up. Without one the command stays disabled. "Edit Multi Coins
// (Table)" is a grid editor over the page's own main list that saves by itself; the page only
// prepares the list for it and restores it afterwards.
//
//   if (auto dialog = CreateZentaroMultiEditDialog(this); dialog && dialog->Exec())
//       for (int tag : dialog->TickedTags()) ... dialog->GetFieldName(tag), dialog->GetEditValue(tag)

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class GridView;
class Query;
class QSize;
class QWidget;

// The choices both dialogs share: value editors paired with check boxes by a tag.
class TZentaroMultiEditChoices
{
public:
    virtual ~TZentaroMultiEditChoices() = default;
    // Shows the dialog modally; true when it closed with OK.
    virtual bool Exec() = 0;
    // The tags of the ticked check boxes, in the dialog's order.
    virtual QList<int> TickedTags() const = 0;
    // The column a tag's editor names (empty for none; "IMAGE" for the picture boxes).
    virtual QString GetFieldName(int ATag) const = 0;
    // The value of a tag's editor as text (a lookup's key).
    virtual QString GetEditValue(int ATag) const = 0;
};

// "Edit Multi Coins" (TfrmZentaroCollectionMultiEdit).
class TZentaroMultiEditDialog : public TZentaroMultiEditChoices
{
public:
    virtual bool RemoveImagesFront() const = 0;       // chkRemoveImagesFront
    virtual bool RemoveImagesBack() const = 0;        // chkRemoveImagesBack
    virtual bool RemoveImagesAdditional() const = 0;  // chkRemoveImagesAdditional
};

// "Edit Multi Quantities" (TfrmZentaroCollectionMultiEditQuantity).
class TZentaroMultiEditQuantityDialog : public TZentaroMultiEditChoices
{
public:
    virtual bool EditExisting() const = 0;              // rbEdit (else rbInsert)
    virtual QVariant ConditionId() const = 0;           // dbeCondition's key; null for none
    virtual QString ConditionName() const = 0;          // its shown name
    virtual bool ChangeStatuses() const = 0;            // chkChangeStatuses
    virtual void SetChangeStatuses(bool AOn) = 0;
    virtual void SetMultiAddText(const QString& AText) = 0;  // labMultiAdd
    virtual QString CertifiedByText() const = 0;        // dbeCertifiedBy
    virtual QString AlbumText() const = 0;              // dbeLocationAlbum
    virtual QString Location1Text() const = 0;          // dbeLocation1
};

// "Edit Multi Coins (Table)" (TfrmZentaroCollectionMultiEditTable, "Multi Edit"): an editable
// grid over the page's main list, which the page has filtered to the selected items. While it
// runs it hooks its own before-post and after-scroll handling on the list and saves the changed
// rows in one transaction.
class TZentaroMultiEditTableDialog
{
public:
    virtual ~TZentaroMultiEditTableDialog() = default;
    virtual void Resize(const QSize& ASize) = 0;
    // FListDetailsPicture: the page's view whose column layout the editor copies.
    virtual void SetListDetailsPicture(GridView* AView) = 0;
    // The editor's own tvListDetailsPicture, where the page marks its sorted columns; may be null.
    virtual GridView* ListDetailsPicture() const = 0;
    // Binds the editor's dsCollectionList to the page's main list.
    virtual void SetCollectionList(Query* AList) = 0;
    // Shows the editor modally; true when it closed with OK (rows were saved).
    virtual bool Exec() = 0;
};

using TZentaroMultiEditDialogFactory = std::function<std::unique_ptr<TZentaroMultiEditDialog>(QWidget* AParent)>;
using TZentaroMultiEditQuantityDialogFactory =
    std::function<std::unique_ptr<TZentaroMultiEditQuantityDialog>(QWidget* AParent)>;

using TZentaroMultiEditTableDialogFactory =
    std::function<std::unique_ptr<TZentaroMultiEditTableDialog>(QWidget* AParent)>;

// Installs the factories; empty ones uninstall.
void SetZentaroMultiEditDialogs(TZentaroMultiEditDialogFactory AItems, TZentaroMultiEditQuantityDialogFactory AQuantities);
bool ZentaroMultiEditDialogInstalled();
bool ZentaroMultiEditQuantityDialogInstalled();
// The table editor, installed on its own; an empty factory uninstalls.
void SetZentaroMultiEditTableDialog(TZentaroMultiEditTableDialogFactory ATable);
bool ZentaroMultiEditTableDialogInstalled();
// A new dialog over AParent; null when none is installed.
std::unique_ptr<TZentaroMultiEditDialog> CreateZentaroMultiEditDialog(QWidget* AParent);
std::unique_ptr<TZentaroMultiEditQuantityDialog> CreateZentaroMultiEditQuantityDialog(QWidget* AParent);
std::unique_ptr<TZentaroMultiEditTableDialog> CreateZentaroMultiEditTableDialog(QWidget* AParent);
