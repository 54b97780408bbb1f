#pragma once

// An editor of free criteria (platform/data/FilterCriteria.h): a tree whose group rows choose
// AND or OR and whose condition rows choose an item, an operator that fits the item's type and
// the value(s), with a text editor for text and whole numbers (which takes only digits) and a
// date editor for dates. Buttons add a condition or a group to the current group (the group of
// the current condition) and remove the current row; a line under the tree reads the criteria
// in words.
//
//   CriteriaEditor* e = new CriteriaEditor(parent);
//   e->setItems(items);
//   e->loadFromStream(saved);   // the criteria of last time
//   ... e->filterText(), e->filterCaption(), e->saveToStream() ...

#include "platform/data/FilterCriteria.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CriteriaEditor : public QWidget
{
    Q_OBJECT

public:
    explicit CriteriaEditor(QWidget* parent = nullptr);

    void setItems(const QList<FilterItem>& AItems);
    const QList<FilterItem>& items() const { return m_criteria.items(); }

    FilterCriteria& criteria() { return m_criteria; }
    const FilterCriteria& criteria() const { return m_criteria; }
    // Shows the criteria again after they were changed through criteria().
    void refresh();

    // Removes every condition and group.
    void clear();
    bool loadFromStream(const QByteArray& AStream);
    QByteArray saveToStream() const { return m_criteria.save(); }
    QString filterText() const { return m_criteria.filterText(); }
    QString filterCaption() const { return m_criteria.filterCaption(); }

    // The commands of the buttons: a condition on the first item or an empty group, added to
    // the current group; the current row (not the top group) removed.
    void addCondition();
    void addGroup(FilterJoin AJoin = FilterJoin::And);
    void removeCurrent();
    FilterPath currentPath() const;
    void setCurrentPath(const FilterPath& APath);

    // The editor widgets of a row (for tests and the dialog): the item and operator choices,
    // the value editors (QLineEdit or QDateEdit), the AND / OR choice of a group.
    QWidget* cellWidget(const FilterPath& APath, int AColumn) const;
    QTreeWidget* tree() const { return m_tree; }

Q_SIGNALS:
    void criteriaChanged();

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    void rebuild(const FilterPath& ACurrent);
    void addRow(QTreeWidgetItem* AParent, const FilterNode& ANode, const FilterPath& APath);
    QWidget* valueEditor(const FilterPath& APath, const FilterItem& AItem, int AWhich, const QString& AValue);
    QTreeWidgetItem* itemAt(const FilterPath& APath) const;
    void changed(bool ARebuild);
    void retranslate();

    FilterCriteria m_criteria;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_addGroup = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_caption = nullptr;
};
