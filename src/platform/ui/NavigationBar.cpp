/*
 * A side pane that shows one group's page at a time, with a button per group below it and a
 * caption header above. addGroup builds the page and button together, and every change of group
 * runs through setActiveGroupIndex, which moves the checked button, the page, the header text and
 * the signal in step. Items of all groups share one exclusive button group, so the bar has a
 * single selected item. Collapsing hides the pages and pins the width to an icon strip, while the
 * active group and selection stay as they were. Groups must exist before items are added to them.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/ColorScheme.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Least width in either state and also the greatest while collapsed, so the strip cannot be
// dragged wider.
constexpr int kCollapsedWidth = 40;

// Mixes channel by channel: t = 0 gives a, t = 1 gives b, and the result is opaque whatever the
// alphas. With channels 200 and 100, t = 0.7 gives 200 * 0.3 + 100 * 0.7 = 130.
QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

} // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("NavBar"));
    setMinimumWidth(kCollapsedWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("navHeader"));
    auto* hl = new QHBoxLayout(m_header);
    hl->setContentsMargins(8, 4, 2, 4);
    m_caption = new QLabel(m_header);
    m_caption->setObjectName(QStringLiteral("navCaption"));
    hl->addWidget(m_caption, 1);
    m_collapseButton = new QToolButton(m_header);
    m_collapseButton->setObjectName(QStringLiteral("navCollapseButton"));
    m_collapseButton->setAutoRaise(true);
    m_collapseButton->setFocusPolicy(Qt::NoFocus);
    m_collapseButton->setArrowType(Qt::LeftArrow);
    m_collapseButton->setToolTip(tr("Minimize the Navigation Pane"));
    connect(m_collapseButton, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    hl->addWidget(m_collapseButton);
    outer->addWidget(m_header);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("navPages"));
    outer->addWidget(m_pages, 1);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("navGroupButtons"));
    m_groupButtons = new QVBoxLayout(buttons);
    m_groupButtons->setContentsMargins(0, 0, 0, 0);
    m_groupButtons->setSpacing(0);
    outer->addWidget(buttons);

    // Exclusive by QButtonGroup's default, so checking one group's button unchecks the previous
    // one.
    m_groupButtonGroup = new QButtonGroup(this);
    m_itemGroup = new QButtonGroup(this);
    m_itemGroup->setExclusive(true);

    // The signal reports later scheme changes only; the first style needs the direct call below.
    connect(ColorSchemeNotifier::instance(), &ColorSchemeNotifier::changed, this, &NavigationBar::restyle);
    restyle();
    updateHeader();
}

// The splitter is looked up on Show as well as on a parent change, because indexOf answers -1 as
// long as the splitter does not list the pane yet.
bool NavigationBar::event(QEvent* event)
{
    // In a splitter the pane can be narrowed to its icon strip, never closed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        if (auto* splitter = qobject_cast<QSplitter*>(parentWidget()))
            if (const int i = splitter->indexOf(this); i >= 0)
                splitter->setCollapsible(i, false);
    // Only the tooltip is translated here; group captions come from the caller, who renews them
    // through setGroupCaption.
    if (event->type() == QEvent::LanguageChange)
        m_collapseButton->setToolTip(m_collapsed ? tr("Expand the Navigation Pane") : tr("Minimize the Navigation Pane"));
    return QFrame::event(event);
}

QSize NavigationBar::sizeHint() const
{
    return m_collapsed ? QSize(kCollapsedWidth, 400) : QSize(220, 400);
}

// The page is a scroll area whose body holds the items' layout above a free control widget for the
// caller's content. Names should be unique, since the lookups by name stop at the first match.
void NavigationBar::addGroup(const QString& objectName, const QString& caption, const QIcon& icon,
                             const QString& controlName)
{
    Group g;
    g.name = objectName;
    g.caption = caption;
    g.icon = icon;

    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("navBody"));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(4, 4, 4, 4);
    bl->setSpacing(1);
    g.items = new QVBoxLayout;
    g.items->setSpacing(1);
    bl->addLayout(g.items);
    g.control = new QWidget(body);
    g.control->setObjectName(controlName.isEmpty() ? objectName + QStringLiteral("Control") : controlName);
    auto* cl = new QVBoxLayout(g.control);
    cl->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the control all spare height, which keeps the items packed at the top.
    bl->addWidget(g.control, 1);
    scroll->setWidget(body);
    g.page = scroll;
    m_pages->addWidget(scroll);

    g.button = new QToolButton;
    g.button->setObjectName(objectName + QStringLiteral("Button"));
    // The style sheet finds group buttons by this property, as their object names differ. It is
    // set before the button is first styled, because a later change would not restyle it by
    // itself.
    g.button->setProperty("navGroupButton", true);
    g.button->setText(caption);
    g.button->setIcon(icon);
    g.button->setToolTip(caption);
    g.button->setCheckable(true);
    g.button->setFocusPolicy(Qt::NoFocus);
    g.button->setIconSize(QSize(24, 24));
    // setCollapsed restyles only the groups that exist when it runs, so one added to a collapsed
    // bar has to start as icon only.
    g.button->setToolButtonStyle(m_collapsed ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    g.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_groupButtonGroup->addButton(g.button);
    m_groupButtons->addWidget(g.button);
    connect(g.button, &QToolButton::clicked, this, [this, objectName] { setActiveGroup(objectName); });

    m_groups.append(g);
    // The first group becomes active at once and so emits activeGroupChanged from within addGroup.
    // It must already be in m_groups, where setActiveGroupIndex looks it up.
    if (m_active < 0)
        setActiveGroupIndex(0);
}

// The pointer leads into m_groups, so use it at once: adding another group may move the elements.
NavigationBar::Group* NavigationBar::findGroup(const QString& name)
{
    for (Group& g : m_groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

const NavigationBar::Group* NavigationBar::findGroup(const QString& name) const
{
    for (const Group& g : m_groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

int NavigationBar::groupIndex(const QString& objectName) const
{
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].name == objectName)
            return i;
    return -1;
}

QString NavigationBar::groupName(int index) const
{
    // An index out of range gives an empty name, which is also activeGroup's answer while there is
    // no group.
    return index >= 0 && index < m_groups.size() ? m_groups[index].name : QString();
}

QString NavigationBar::groupCaption(const QString& objectName) const
{
    const Group* g = findGroup(objectName);
    return g ? g->caption : QString();
}

void NavigationBar::setGroupCaption(const QString& objectName, const QString& caption)
{
    if (Group* g = findGroup(objectName)) {
        g->caption = caption;
        g->button->setText(caption);
        g->button->setToolTip(caption);
        updateHeader();
    }
}

QWidget* NavigationBar::groupControl(const QString& objectName) const
{
    const Group* g = findGroup(objectName);
    return g ? g->control : nullptr;
}

QToolButton* NavigationBar::groupButton(const QString& objectName) const
{
    const Group* g = findGroup(objectName);
    return g ? g->button : nullptr;
}

QString NavigationBar::activeGroup() const { return groupName(m_active); }

// An unknown name becomes index -1, which the range check turns into no change.
void NavigationBar::setActiveGroup(const QString& objectName) { setActiveGroupIndex(groupIndex(objectName)); }

void NavigationBar::setActiveGroupIndex(int index)
{
    if (index < 0 || index >= m_groups.size()) {
        return;
    }
    // Comes before the test for the active group, so the button is checked even when nothing else
    // changes. setChecked does not emit clicked, so this cannot call back into setActiveGroup.
    m_groups[index].button->setChecked(true);
    if (index == m_active)
        return;
    // Set before updateHeader and the signal, so both the header and a slot asking activeGroup()
    // see the new group.
    m_active = index;
    m_pages->setCurrentWidget(m_groups[index].page);
    updateHeader();
    Q_EMIT activeGroupChanged(m_groups[index].name);
}

QToolButton* NavigationBar::makeItem(Group& g)
{
    auto* b = new QToolButton;
    b->setProperty("navItem", true);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(16, 16));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_itemGroup->addButton(b);
    g.items->addWidget(b);
    return b;
}

// The button mirrors the action: each change of the action copies its text, icon, tooltip, enabled
// state and visibility again. The action's checked state is not copied, and the object name is
// taken once. A click triggers the action and does not emit itemClicked.
QToolButton* NavigationBar::addItem(const QString& groupName, QAction* action)
{
    Group* g = findGroup(groupName);
    if (!g || !action)
        return nullptr;
    QToolButton* b = makeItem(*g);
    b->setObjectName(action->objectName());
    auto sync = [b, action] {
        b->setText(action->text());
        b->setIcon(action->icon());
        b->setToolTip(action->toolTip());
        b->setEnabled(action->isEnabled());
        b->setVisible(action->isVisible());
    };
    sync();
    // With the button as context the connection ends when the button is deleted, so sync never
    // touches a dead one.
    connect(action, &QAction::changed, b, sync);
    connect(b, &QToolButton::clicked, action, &QAction::trigger);
    return b;
}

QToolButton* NavigationBar::addItem(const QString& groupName, const QString& objectName, const QString& caption,
                                    const QIcon& icon)
{
    Group* g = findGroup(groupName);
    if (!g)
        return nullptr;
    QToolButton* b = makeItem(*g);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(caption);
    b->setIcon(icon);
    // The name is read at the click, so a later setObjectName on the button is reported.
    connect(b, &QToolButton::clicked, this, [this, b] { Q_EMIT itemClicked(b->objectName()); });
    return b;
}

QToolButton* NavigationBar::item(const QString& objectName) const
{
    // The cast holds because makeItem, which fills this group, adds nothing but QToolButtons.
    for (QAbstractButton* b : m_itemGroup->buttons())
        if (b->objectName() == objectName)
            return static_cast<QToolButton*>(b);
    return nullptr;
}

void NavigationBar::removeItem(QToolButton* item)
{
    if (!item || !m_itemGroup->buttons().contains(item))
        return;
    // Out of the group first, so item() and selectedItem() stop finding it at once. Deletion waits
    // for the event loop, which lets a handler of the button's own click remove it.
    m_itemGroup->removeButton(item);
    item->hide();
    item->deleteLater();
}

QString NavigationBar::selectedItem() const
{
    QAbstractButton* b = m_itemGroup->checkedButton();
    return b ? b->objectName() : QString();
}

// Selects without emitting itemClicked or triggering an action. A name that matches no item clears
// the selection.
void NavigationBar::setSelectedItem(const QString& objectName)
{
    if (QToolButton* b = item(objectName)) {
        b->setChecked(true);
    } else if (QAbstractButton* cur = m_itemGroup->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one step.
        m_itemGroup->setExclusive(false);
        cur->setChecked(false);
        m_itemGroup->setExclusive(true);
    }
}

void NavigationBar::setCollapsible(bool on)
{
    m_collapsible = on;
    m_collapseButton->setVisible(on);
    // Expanding passes setCollapsed's guard, which blocks only the way into the strip; otherwise
    // the pane would stay collapsed with its button hidden.
    if (!on)
        setCollapsed(false);
}

void NavigationBar::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed || (collapsed && !m_collapsible))
        return;
    m_collapsed = collapsed;
    if (collapsed) {
        // Read before the maximum drops, since setMaximumWidth shrinks the widget at once: a pane
        // 300 wide stores 300, not 40.
        m_expandedWidth = width();
        setMaximumWidth(kCollapsedWidth);
    } else {
        // The limit has to be lifted before the resize, which would otherwise be cut to 40. A pane
        // that was already 40 wide when collapsed is not resized here.
        setMaximumWidth(QWIDGETSIZE_MAX);
        if (m_expandedWidth > kCollapsedWidth)
            resize(m_expandedWidth, height());
    }
    m_pages->setVisible(!collapsed);
    m_caption->setVisible(!collapsed);
    m_collapseButton->setArrowType(collapsed ? Qt::RightArrow : Qt::LeftArrow);
    m_collapseButton->setToolTip(collapsed ? tr("Expand the Navigation Pane") : tr("Minimize the Navigation Pane"));
    for (Group& g : m_groups)
        g.button->setToolButtonStyle(collapsed ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // Index 1 lies between the header (0) and the pages. The hidden pages no longer take the spare
    // height, so the stretch does; on expanding, the spacer test makes sure that it, and not the
    // pages' item, is taken out and deleted.
    if (collapsed)  // the strip keeps the group icons at the bottom, where they were
        static_cast<QVBoxLayout*>(layout())->insertStretch(1, 1);
    else if (QLayoutItem* it = layout()->itemAt(1); it && it->spacerItem())
        delete layout()->takeAt(1);
    // sizeHint depends on the collapsed state, so the parent layout must ask for it again.
    updateGeometry();
    Q_EMIT collapsedChanged(collapsed);
}

// The header holds the collapse button, so it stays while the bar is collapsible. That is tested
// only at this call, so call setCollapsible first.
void NavigationBar::setHeaderVisible(bool visible) { m_header->setVisible(visible || m_collapsible); }

void NavigationBar::updateHeader()
{
    m_caption->setText(m_active >= 0 ? m_groups[m_active].caption : QString());
}

void NavigationBar::restyle()
{
    const ColorScheme& s = ColorScheme::current();
    // The checked background keeps 55% of the accent in a dark scheme and 30% in a light one.
    const QColor pressed = blend(s.accent, s.panel, s.dark ? 0.45 : 0.7);
    QString css = QStringLiteral(
        "#NavBar { background: %1; border-right: 1px solid %2; }"
        "#navHeader { background: %3; border-bottom: 1px solid %2; }"
        "QLabel#navCaption { font-weight: bold; font-size: 10pt; color: %4; }"
        "#navPages, #navBody { background: %1; }"
        "#navGroupButtons { background: %3; border-top: 1px solid %2; }"
        "QToolButton[navGroupButton=\"true\"] { text-align: left; border: none; border-bottom: 1px solid %2;"
        "  padding: 6px 8px; color: %4; background: %3; font-weight: bold; }"
        "QToolButton[navGroupButton=\"true\"]:hover { background: %5; }"
        "QToolButton[navGroupButton=\"true\"]:checked { background: %6; }"
        "QToolButton[navItem=\"true\"] { text-align: left; border: 1px solid transparent; border-radius: 3px;"
        "  padding: 4px 6px; color: %4; }"
        "QToolButton[navItem=\"true\"]:hover { background: %5; }"
        "QToolButton[navItem=\"true\"]:checked { background: %6; border-color: %7; }");
    // The order is fixed by the placeholders: %1 panel, %2 border, %3 bar, %4 text, %5 hover, %6
    // checked, %7 accent.
    css = css.arg(s.panel.name(), s.border.name(), s.bar.name(), s.text.name(), s.hover.name(), pressed.name(),
                  s.accent.name());
    setStyleSheet(css);
}
