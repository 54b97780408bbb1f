#pragma once

// A grid column holding the ID of a list row (condition, person, country): the cell shows the
// row's NAME and edits with a choice of names, optionally with a "..." button that opens the
// list's editor. The editor writes back only a changed choice.
//
//   auto* condition = new TLookupColumnDelegate([] { return DMZentaroList->tabConditions; }, grid);
//   condition->setEllipsis([this] { ...open the list's editor... });
//   grid->setColumnDelegate(QStringLiteral("CON_ID"), condition);

#include "platform/ui/FieldEditorDelegate.h"

#include <functional>

class QComboBox;
class Query;

class TLookupColumnDelegate : public FieldEditorDelegate
{
public:
    TLookupColumnDelegate(std::function<Query*()> AList, QObject* AParent);

    QString displayText(const QVariant& AValue, const QLocale& ALocale) const override;

    // AEllipsis: the editor also gets a button "..." that runs it (the list's editor); the
    // drop-down arrow only drops the list. The list is offered again afterwards.
    void setEllipsis(std::function<void()> AEllipsis) { m_ellipsis = std::move(AEllipsis); }

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;

protected:
    // A name, not a number: left-aligned.
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override;

private:
    void fill(QComboBox* ACombo) const;

    std::function<Query*()> m_list;
    std::function<void()> m_ellipsis;
};
