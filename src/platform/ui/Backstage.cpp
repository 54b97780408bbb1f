/*
 * Covers a host window with a frame that holds a column of buttons and a stack of pages. A page
 * and its tab are tied together by name alone: the page widget carries the object name, its tab
 * the same name behind "backstageTab_", and the lookups go through these names. Command and page
 * buttons mirror a QAction and close the view before they trigger it. An event filter on the host
 * keeps the view at the host's size while it is open, and each change of the color scheme rebuilds
 * the style sheet.
 */
#include "platform/ui/Backstage.h"

#include "platform/ui/ColorScheme.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Mirrors an action on a plain button, so the click can close the view before the action runs
// (an action that opens a modal dialog then shows it over the window, not over the view).
void mirrorAction(QAbstractButton* b, QAction* action, Backstage* view)
{
    // Runs once now and again at each change of the action, so text, icon and state follow it,
    // also after a language switch. The button is the context of that connection, which ends when
    // the button is destroyed.
    auto sync = [b, action] {
        b->setText(action->iconText().isEmpty() ? action->text() : action->iconText());
        b->setIcon(action->icon());
        b->setToolTip(action->toolTip());
        b->setEnabled(action->isEnabled());
        b->setVisible(action->isVisible());
    };
    sync();
    QObject::connect(action, &QAction::changed, b, sync);
    QObject::connect(b, &QAbstractButton::clicked, action, [action, view] {
        // Hiding is synchronous, so closed() has been emitted before the action runs.
        view->hideBackstage();
        action->trigger();
    });
}

QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

} // namespace

Backstage::Backstage(QWidget* host)
    : QFrame(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("BackstageView"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);  // takes the focus when opened, so Esc reaches it
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QFrame(this);
    left->setObjectName(QStringLiteral("backstageTabs"));
    left->setFixedWidth(170);
    m_tabs = new QVBoxLayout(left);
    m_tabs->setContentsMargins(0, 8, 0, 8);
    m_tabs->setSpacing(0);
    m_back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"), left);
    m_back->setObjectName(QStringLiteral("backstageBack"));
    m_back->setToolTip(tr("Back (Esc)"));
    // The buttons of the column take no focus, so a click leaves it in the view, where the Esc
    // shortcut needs it.
    m_back->setFocusPolicy(Qt::NoFocus);
    connect(m_back, &QPushButton::clicked, this, &Backstage::hideBackstage);
    m_tabs->addWidget(m_back);
    m_tabs->addSpacing(8);
    // The layout now holds the back button at 0 and a gap at 1, so the first page tab goes to
    // index 2. The gap and the stretch added next move down with each tab. With two pages and one
    // command the order is back, gap, two tabs, gap, command, stretch.
    m_commandInsert = m_tabs->count();
    m_tabs->addSpacing(12);
    m_tabs->addStretch(1);
    row->addWidget(left);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("backstagePages"));
    row->addWidget(m_pages, 1);

    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc closes the view only while the focus is in it or in one of its children; elsewhere in
    // the window the key keeps its meaning.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &Backstage::hideBackstage);

    connect(ColorSchemeNotifier::instance(), &ColorSchemeNotifier::changed, this, &Backstage::restyle);
    restyle();
    // An explicit hide keeps the view from appearing together with the host when the host is first
    // shown.
    hide();
    if (host)
        host->installEventFilter(this);
}

// The object name has to be unique, since page() returns the first match.
QPushButton* Backstage::addPage(const QString& objectName, const QString& caption, QWidget* content)
{
    auto* holder = new QWidget;
    holder->setObjectName(objectName);
    auto* lay = new QVBoxLayout(holder);
    lay->setContentsMargins(32, 20, 32, 20);
    lay->setSpacing(14);
    auto* title = new QLabel(caption, holder);
    title->setObjectName(QStringLiteral("backstageTitle"));
    lay->addWidget(title);
    lay->addWidget(content, 1);
    m_titles.append(title);
    m_pages->addWidget(holder);

    auto* tab = new QPushButton(caption);
    tab->setObjectName(QStringLiteral("backstageTab_") + objectName);
    tab->setCheckable(true);
    tab->setFocusPolicy(Qt::NoFocus);
    m_tabGroup->addButton(tab);
    m_tabs->insertWidget(m_commandInsert++, tab);
    connect(tab, &QPushButton::clicked, this, [this, objectName] { setCurrentPage(objectName); });
    // The stack makes its first widget current by itself, so this call finds no change and emits
    // no signal; it only checks the tab. It has to come after the tab has joined the group, where
    // setCurrentPage looks for it.
    if (m_pages->count() == 1)
        setCurrentPage(objectName);
    return tab;
}

void Backstage::setPageCaption(const QString& objectName, const QString& caption)
{
    QWidget* p = page(objectName);
    if (!p)
        return;
    // The title label is a direct child of the page widget, which is how it is told from the
    // titles of other pages.
    for (QLabel* title : std::as_const(m_titles))
        if (title->parentWidget() == p)
            title->setText(caption);
    for (QAbstractButton* b : m_tabGroup->buttons())
        if (b->objectName() == QStringLiteral("backstageTab_") + objectName)
            b->setText(caption);
}

// Stays outside m_tabGroup, so a command is never checked and leaves the current tab alone.
QPushButton* Backstage::addCommand(QAction* action)
{
    auto* b = new QPushButton;
    b->setObjectName(action->objectName());
    b->setFocusPolicy(Qt::NoFocus);
    mirrorAction(b, action, this);
    // The last layout item is the stretch, so a command lands before it, below the commands added
    // earlier.
    m_tabs->insertWidget(m_tabs->count() - 1, b);
    return b;
}

QToolButton* Backstage::makePageButton(QAction* action, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    // The style sheet in restyle selects page buttons by this property. It is set on the view, so
    // it reaches only buttons placed inside the view.
    b->setProperty("backstageButton", true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setMinimumSize(88, 72);
    mirrorAction(b, action, this);
    return b;
}

QWidget* Backstage::page(const QString& objectName) const
{
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == objectName)
            return m_pages->widget(i);
    return nullptr;
}

QStringList Backstage::pageNames() const
{
    QStringList names;
    for (int i = 0; i < m_pages->count(); ++i)
        names.append(m_pages->widget(i)->objectName());
    return names;
}

QString Backstage::currentPage() const
{
    return m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString();
}

// Returns false and changes nothing for an unknown name. Checking the tab unchecks the others
// through the exclusive group and emits no clicked(), so it does not lead back here.
bool Backstage::setCurrentPage(const QString& objectName)
{
    QWidget* p = page(objectName);
    if (!p)
        return false;
    const bool changed = m_pages->currentWidget() != p;
    m_pages->setCurrentWidget(p);
    for (QAbstractButton* b : m_tabGroup->buttons())
        if (b->objectName() == QStringLiteral("backstageTab_") + objectName)
            b->setChecked(true);
    if (changed)
        Q_EMIT currentPageChanged(objectName);
    return true;
}

void Backstage::showBackstage()
{
    // The event filter ignores resizes while the view is hidden, so the size has to be taken
    // afresh here.
    if (m_host)
        setGeometry(m_host->rect());
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    Q_EMIT opened();
}

void Backstage::hideBackstage()
{
    if (isVisible())
        hide();
}

// Only the back button's texts belong to the view. Page captions have to be renewed through
// setPageCaption, while command buttons follow their actions.
void Backstage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_back->setText(tr("Back"));
        m_back->setToolTip(tr("Back (Esc)"));
    }
    QFrame::changeEvent(event);
}

// Emitting here reports every way the view gets hidden, also when the host is hidden, and not just
// hideBackstage.
void Backstage::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

// Passes the event on to the base class, so the host still handles its own resize.
bool Backstage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && isVisible())
        setGeometry(m_host->rect());
    return QFrame::eventFilter(watched, event);
}

void Backstage::restyle()
{
    const ColorScheme& s = ColorScheme::current();
    const QColor tabHover = blend(s.accent, Qt::white, 0.18);
    const QColor tabChecked = blend(s.accent, Qt::black, 0.22);
    QString css = QStringLiteral(
        "#BackstageView { background: %1; }"
        "#backstageTabs { background: %2; }"
        "#backstageTabs QPushButton { color: %3; background: transparent; border: none; padding: 9px 22px;"
        "  text-align: left; font-size: 10pt; }"
        "#backstageTabs QPushButton:hover { background: %4; }"
        "#backstageTabs QPushButton:checked { background: %5; font-weight: bold; }"
        "#backstageTabs QPushButton:disabled { color: %6; }"
        "QLabel#backstageTitle { font-size: 17pt; color: %7; }"
        "QToolButton[backstageButton=\"true\"] { border: 1px solid transparent; border-radius: 3px; padding: 4px; }"
        "QToolButton[backstageButton=\"true\"]:hover { background: %8; border-color: %2; }");
    css = css.arg(s.base.name(), s.accent.name(), s.accentText.name(), tabHover.name(), tabChecked.name(),
                  blend(s.accentText, s.accent, 0.5).name(), s.accent.name(), s.hover.name());
    // In a dark scheme the title takes the text color in place of the accent. The search text
    // repeats the title rule above character for character, so a change to that rule, even to its
    // font size, must be made here too.
    if (s.dark)
        css.replace(QStringLiteral("QLabel#backstageTitle { font-size: 17pt; color: ") + s.accent.name(),
                    QStringLiteral("QLabel#backstageTitle { font-size: 17pt; color: ") + s.text.name());
    setStyleSheet(css);
}
