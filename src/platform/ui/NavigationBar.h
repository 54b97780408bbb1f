#pragma once

// The navigation pane: one group is active at a time. The active group's caption heads the
// pane, its items (icon and caption, bound to a QAction or reporting itemClicked) and its
// hosted control fill the body, and a button per group at the bottom makes that group active.
// The pane collapses to a strip of group icons. Colours follow the colour scheme.
//
// A group's control is an empty container with a vertical layout: the program moves a panel
// of its own into it (and out again). Groups and items are found by object name.

#include <QFrame>
#include <QIcon>
#include <QList>

class QAction;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class NavigationBar : public QFrame
{
    Q_OBJECT

public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // Groups in the order added; index = position. controlName names the group's control.
    void addGroup(const QString& objectName, const QString& caption, const QIcon& icon = QIcon(),
                  const QString& controlName = QString());
    int groupCount() const { return int(m_groups.size()); }
    int groupIndex(const QString& objectName) const;
    QString groupName(int index) const;
    QString groupCaption(const QString& objectName) const;
    void setGroupCaption(const QString& objectName, const QString& caption);
    QWidget* groupControl(const QString& objectName) const;
    QToolButton* groupButton(const QString& objectName) const;

    // The active group ("" / -1 when none). Changing it emits activeGroupChanged once.
    QString activeGroup() const;
    int activeGroupIndex() const { return m_active; }
    void setActiveGroup(const QString& objectName);
    void setActiveGroupIndex(int index);

    // Items: a button in the group's body. With an action the button follows and runs it;
    // without, clicking emits itemClicked(objectName). A clicked item becomes the selected one.
    QToolButton* addItem(const QString& groupName, QAction* action);
    QToolButton* addItem(const QString& groupName, const QString& objectName, const QString& caption,
                         const QIcon& icon = QIcon());
    QToolButton* item(const QString& objectName) const;
    void removeItem(QToolButton* item);
    QString selectedItem() const;
    void setSelectedItem(const QString& objectName);

    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsible(bool on);
    bool isCollapsible() const { return m_collapsible; }
    void setHeaderVisible(bool visible);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

Q_SIGNALS:
    void activeGroupChanged(const QString& objectName);
    void itemClicked(const QString& objectName);
    void collapsedChanged(bool collapsed);

private:
    struct Group
    {
        QString name;
        QString caption;
        QIcon icon;
        QWidget* page = nullptr;
        QVBoxLayout* items = nullptr;
        QWidget* control = nullptr;
        QToolButton* button = nullptr;
    };
    Group* findGroup(const QString& name);
    const Group* findGroup(const QString& name) const;
    QToolButton* makeItem(Group& g);
    void updateHeader();
    void restyle();

    QList<Group> m_groups;
    int m_active = -1;
    QWidget* m_header;
    QLabel* m_caption;
    QToolButton* m_collapseButton;
    QStackedWidget* m_pages;
    QVBoxLayout* m_groupButtons;
    QButtonGroup* m_groupButtonGroup;
    QButtonGroup* m_itemGroup;
    bool m_collapsed = false;
    bool m_collapsible = true;
    int m_expandedWidth = 0;
};
