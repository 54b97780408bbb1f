/*
 * Builds a ribbon: a quick access bar, a row with the application button and the tabs, and below
 * it a stack of pages holding groups of buttons. The tab bar leads: its currentChanged signal
 * picks the page, and m_tabs ties a tab bar index to its RibbonTab, so both must keep the same
 * order. Buttons take text, icon and state from their QAction and follow its visibility. A tab too
 * narrow for its groups scrolls them instead of squeezing them. Looks come from one style sheet on
 * the Ribbon, which finds its targets by object names and by the ribbonButton and ribbonLarge
 * properties.
 */
#include "platform/ui/Ribbon.h"

#include "platform/ui/Backstage.h"
#include "platform/ui/ColorScheme.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kSmallRows = 3;
constexpr int kLargeMinWidth = 48;

// The button shows or hides itself with its action (QToolButton follows the rest).
void followVisibility(QToolButton* button, QAction* action)
{
    // The connection below reacts to later changes only, so an action that is already hidden is
    // handled here.
    if (!action->isVisible())
        button->setVisible(false);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        // isVisibleTo asks whether the button itself is hidden, whatever its tab's state;
        // isVisible would be false for each button on a page not shown. The comparison also skips
        // the many changed signals that concern text or enabling.
        if (button->isVisibleTo(button->parentWidget()) != action->isVisible())
            button->setVisible(action->isVisible());
    });
}

QString rgb(const QColor& c) { return c.name(QColor::HexRgb); }

// Mixes channel by channel: t = 0 gives a, t = 1 gives b. Black blended to white with 0.45 is a
// grey of about 115.
QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

} // namespace

// ---- RibbonLargeButton ----

RibbonLargeButton::RibbonLargeButton(QWidget* parent)
    : QToolButton(parent)
{
}

// Splits a caption at the one space that makes the wider of the two lines as narrow as possible. A
// caption with its own line break is kept as it is, and one without a space stays on a single
// line.
QString RibbonLargeButton::captionLines(const QString& caption, const QFontMetrics& metrics)
{
    if (caption.contains(QLatin1Char('\n')))
        return caption;
    const auto width = [&metrics](const QString& line) {
        // Measured as drawn, so the ampersand that marks a mnemonic adds no width.
        return metrics.size(Qt::TextShowMnemonic, line).width();
    };
    int best = -1;
    int bestWidth = width(caption);
    for (int i = caption.indexOf(QLatin1Char(' ')); i >= 0; i = caption.indexOf(QLatin1Char(' '), i + 1)) {
        const int w = qMax(width(caption.left(i)), width(caption.mid(i + 1)));
        // The first space is taken whatever its width, so a caption with a space is split even
        // when short. On a tie the earlier space stays: at equal letter widths \"Send to Back\"
        // has 7 letters as its longer line either way and breaks after \"Send\".
        if (best < 0 || w < bestWidth) {
            best = i;
            bestWidth = w;
        }
    }
    return best < 0 ? caption : caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

QString RibbonLargeButton::displayedText() const { return captionLines(text(), fontMetrics()); }

// Measures the icon with the split caption below it, because the base class would measure the text
// unsplit. It has to use the same text as paintEvent, or the caption would not fit the space
// reserved for it.
QSize RibbonLargeButton::sizeHint() const
{
    // The style sheet can change the font and padding, so it must be applied before anything is
    // measured.
    ensurePolished();
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text = displayedText();
    const QFontMetrics fm = fontMetrics();
    int w = opt.iconSize.width();
    int h = opt.iconSize.height();
    if (!opt.text.isEmpty()) {
        const QSize textSize = fm.size(Qt::TextShowMnemonic, opt.text);
        w = qMax(w, textSize.width() + fm.horizontalAdvance(QLatin1Char(' ')) * 2);
        // Four pixels separate the icon from the text.
        h += 4 + textSize.height();
    }
    opt.rect.setSize(QSize(w, h));
    // A split button needs extra width for the part that opens its menu.
    if (popupMode() == MenuButtonPopup)
        w += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, this);
    QSize size = style()->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(w, h), this);
    // Keeps buttons with very short captions from becoming narrow strips.
    size.setWidth(qMax(size.width(), kLargeMinWidth));
    return size;
}

// Equal to the size hint, so a layout cannot cut into the caption.
QSize RibbonLargeButton::minimumSizeHint() const { return sizeHint(); }

void RibbonLargeButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // Only the text is replaced; the style draws the rest from the option as for an ordinary tool
    // button.
    opt.text = displayedText();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
}

// ---- RibbonGroup ----

RibbonGroup::RibbonGroup(const QString& objectName, const QString& caption, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 3, 4, 1);
    outer->setSpacing(1);
    // Takes all the spare height, which keeps the caption at the bottom edge of the group.
    m_items = new QHBoxLayout;
    m_items->setContentsMargins(0, 0, 0, 0);
    m_items->setSpacing(2);
    outer->addLayout(m_items, 1);
    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    outer->addWidget(m_caption);
}

QString RibbonGroup::caption() const { return m_caption->text(); }

void RibbonGroup::setCaption(const QString& caption) { m_caption->setText(caption); }

// Makes a button that is not yet in the layout; the callers place it with addLarge or addSmall.
// The action may be null, as from addMenuButton, which then sets name, text and icon itself.
QToolButton* RibbonGroup::makeButton(QAction* action, bool large)
{
    auto* b = large ? new RibbonLargeButton(this) : new QToolButton(this);
    // The style sheet selects on this property. It is set while the button is new, because Qt does
    // not restyle a polished widget when a dynamic property changes.
    b->setProperty("ribbonButton", true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (action) {
        b->setDefaultAction(action);
        followVisibility(b, action);
    }
    if (large) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setProperty("ribbonLarge", true);
        b->setIconSize(QSize(kLargeIcon, kLargeIcon));
        // Never narrower than the caption's longer line (minimumSizeHint).
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(kSmallIcon, kSmallIcon));
        // Small buttons keep their height so that they can be stacked in a column, while large
        // ones stretch over the height of the group.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    return b;
}

void RibbonGroup::addLarge(QWidget* w)
{
    // Ends the open column, so that a small item added later starts a new one to the right of this
    // widget instead of going back to the left.
    m_smallColumn = nullptr;
    m_items->addWidget(w);
}

// Fills columns from the top, three items in each: the fourth small item in a row opens a second
// column. Hidden items count too, since the count is taken when they are added.
void RibbonGroup::addSmall(QWidget* w)
{
    if (!m_smallColumn || m_smallCount >= kSmallRows) {
        m_smallColumn = new QVBoxLayout;
        m_smallColumn->setSpacing(1);
        m_smallColumn->setContentsMargins(0, 0, 0, 0);
        m_smallColumn->addStretch(1);  // items stack from the top; the stretch stays last
        m_items->addLayout(m_smallColumn);
        m_smallCount = 0;
    }
    // The index count() - 1 is that of the stretch, so the item lands just above it and below the
    // earlier items.
    m_smallColumn->insertWidget(m_smallColumn->count() - 1, w, 0, Qt::AlignLeft);
    ++m_smallCount;
}

QToolButton* RibbonGroup::addLargeButton(QAction* action)
{
    QToolButton* b = makeButton(action, true);
    addLarge(b);
    return b;
}

QToolButton* RibbonGroup::addSmallButton(QAction* action)
{
    QToolButton* b = makeButton(action, false);
    addSmall(b);
    return b;
}

// The main part of the button triggers the action and the arrow part opens the menu. QToolButton
// does not take ownership of the menu, so it must be kept alive elsewhere.
QToolButton* RibbonGroup::addSplitButton(QAction* action, QMenu* menu, bool large)
{
    QToolButton* b = makeButton(action, large);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    large ? addLarge(b) : addSmall(b);
    return b;
}

// The whole button opens the menu, as there is no action behind it. For the same reason nothing
// updates its text, icon or visibility later, and Ribbon::button finds it by the object name given
// here.
QToolButton* RibbonGroup::addMenuButton(const QString& objectName, const QString& text, const QIcon& icon,
                                        QMenu* menu, bool large)
{
    QToolButton* b = makeButton(nullptr, large);
    b->setObjectName(objectName);
    b->setText(text);
    b->setIcon(icon);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    large ? addLarge(b) : addSmall(b);
    return b;
}

void RibbonGroup::addWidget(QWidget* widget)
{
    // The group becomes the owner. The widget takes one of the three places of a small column,
    // however tall it is.
    widget->setParent(this);
    addSmall(widget);
}

void RibbonGroup::addSeparator()
{
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("ribbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    // Small items after the line must not join the column in front of it.
    m_smallColumn = nullptr;
    m_items->addWidget(line);
}

// Direct children only, so tool buttons inside a composite widget given to addWidget are left out.
// The columns are layouts, not widgets, and the buttons in them are still children of the group.
QList<QToolButton*> RibbonGroup::buttons() const
{
    return findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// ---- RibbonTab ----

RibbonTab::RibbonTab(const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setObjectName(objectName);
    // The content has no layout around it: placeContent sets its geometry by hand, which is what
    // lets it be wider than the tab and shift sideways.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ribbonTabContent"));
    m_layout = new QHBoxLayout(m_content);
    m_layout->setContentsMargins(2, 0, 2, 0);
    m_layout->setSpacing(0);
    // Keeps the groups at the left; addGroup inserts in front of it.
    m_layout->addStretch(1);
    // The arrows are children of the tab, not of the content, so they stay at the edges while the
    // groups move beneath them.
    const auto arrow = [this](const char* name, Qt::ArrowType type, int direction) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(type);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->hide();
        // One click moves a third of the visible width, 300 pixels on a 900 pixel tab, and at
        // least 40. Auto-repeat goes on scrolling while the button is held.
        connect(b, &QToolButton::clicked, this, [this, direction] { scrollBy(direction * qMax(40, width() / 3)); });
        return b;
    };
    m_scrollLeft = arrow("ribbonScrollLeft", Qt::LeftArrow, -1);
    m_scrollRight = arrow("ribbonScrollRight", Qt::RightArrow, 1);
}

QSize RibbonTab::sizeHint() const { return m_content->sizeHint(); }

QSize RibbonTab::minimumSizeHint() const
{
    // The page may be narrower than its groups: they are clipped, not squeezed.
    return QSize(0, m_content->minimumSizeHint().height());
}

// Brings the content, the offset and the arrows in line with the present size; run it after a
// change to one of them. With a tab 600 wide and groups that need 1000, the offset is held within
// 0 to 400, the left arrow shows above 0 and the right one below 400. When the groups fit, the
// offset falls back to 0 and both arrows hide.
void RibbonTab::placeContent()
{
    const int contentWidth = qMax(width(), m_content->minimumSizeHint().width());
    m_offset = qBound(0, m_offset, contentWidth - width());
    m_content->setGeometry(-m_offset, 0, contentWidth, height());
    constexpr int kArrowWidth = 14;
    m_scrollLeft->setGeometry(0, 0, kArrowWidth, height());
    m_scrollRight->setGeometry(width() - kArrowWidth, 0, kArrowWidth, height());
    m_scrollLeft->setVisible(m_offset > 0);
    m_scrollRight->setVisible(m_offset < contentWidth - width());
    // The arrows overlap the content and have to lie above it to be seen and clicked.
    m_scrollLeft->raise();
    m_scrollRight->raise();
}

void RibbonTab::scrollBy(int dx)
{
    // May run past either end here; placeContent brings it back into range.
    m_offset += dx;
    placeContent();
}

void RibbonTab::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    // With nothing to scroll, the base class gets the event, so that it can pass on to a parent.
    if (m_content->width() <= width() || steps == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    // A usual wheel notch is 120 units and moves 60 pixels. The sign is turned because rolling
    // down gives a negative delta and should show what lies further right.
    scrollBy(-steps / 2);
    event->accept();
}

bool RibbonTab::event(QEvent* event)
{
    // The content's size hints changed (a caption, a shown or hidden button).
    if (event->type() == QEvent::LayoutRequest) {
        placeContent();
        // The tab's own hints derive from the content's, so the layout around it has to ask for
        // them again.
        updateGeometry();
    }
    return QWidget::event(event);
}

void RibbonTab::resizeEvent(QResizeEvent* event)
{
    placeContent();
    QWidget::resizeEvent(event);
}

void RibbonTab::setCaption(const QString& caption)
{
    m_caption = caption;
    // Emitted after the new caption is stored, because the slot connected in Ribbon::addTab reads
    // it back to relabel the tab.
    Q_EMIT captionChanged();
}

RibbonGroup* RibbonTab::addGroup(const QString& objectName, const QString& caption)
{
    auto* g = new RibbonGroup(objectName, caption, m_content);
    // In front of the trailing stretch, so groups appear in the order they are added.
    m_layout->insertWidget(m_layout->count() - 1, g);
    m_groups.append(g);
    return g;
}

// Gives the first group with this object name, or nullptr when there is none.
RibbonGroup* RibbonTab::group(const QString& objectName) const
{
    for (RibbonGroup* g : m_groups)
        if (g->objectName() == objectName)
            return g;
    return nullptr;
}

// ---- Ribbon ----

Ribbon::Ribbon(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    // With a fixed vertical policy the ribbon is as high as its visible rows and shrinks when the
    // pages are hidden.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_quickAccess = new QWidget(this);
    m_quickAccess->setObjectName(QStringLiteral("ribbonQuickAccess"));
    m_quickAccessLayout = new QHBoxLayout(m_quickAccess);
    m_quickAccessLayout->setContentsMargins(4, 1, 4, 1);
    m_quickAccessLayout->setSpacing(1);
    m_quickAccessLayout->addStretch(1);
    m_quickAccess->hide();  // shown with its first button
    outer->addWidget(m_quickAccess);

    auto* tabRow = new QWidget(this);
    tabRow->setObjectName(QStringLiteral("ribbonTabRow"));
    m_tabRow = new QHBoxLayout(tabRow);
    m_tabRow->setContentsMargins(0, 0, 4, 0);
    m_tabRow->setSpacing(0);
    m_appButton = new QToolButton(tabRow);
    m_appButton->setObjectName(QStringLiteral("ribbonApplicationButton"));
    m_appButton->setText(tr("File"));
    m_appButton->setFocusPolicy(Qt::NoFocus);
    m_appButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The signal goes out before the backstage opens, so directly connected slots can prepare it.
    // Without a backstage the signal is the button's only effect.
    connect(m_appButton, &QToolButton::clicked, this, [this] {
        Q_EMIT applicationButtonClicked();
        if (m_backstage)
            m_backstage->showBackstage();
    });
    m_tabRow->addWidget(m_appButton);
    m_tabBar = new QTabBar(tabRow);
    m_tabBar->setObjectName(QStringLiteral("ribbonTabBar"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_tabBar->setUsesScrollButtons(true);
    m_tabRow->addWidget(m_tabBar);
    m_tabRow->addStretch(1);
    m_minimizeButton = new QToolButton(tabRow);
    m_minimizeButton->setObjectName(QStringLiteral("ribbonMinimizeButton"));
    m_minimizeButton->setAutoRaise(true);
    m_minimizeButton->setFocusPolicy(Qt::NoFocus);
    m_minimizeButton->setArrowType(Qt::UpArrow);
    m_minimizeButton->setToolTip(tr("Minimize the Ribbon"));
    connect(m_minimizeButton, &QToolButton::clicked, this, [this] { setMinimized(!m_minimized); });
    m_tabRow->addWidget(m_minimizeButton);
    outer->addWidget(tabRow);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("ribbonPages"));
    // Room for a large button: its icon, two caption lines and a drop-down mark below them,
    // and the group caption under it.
    m_pages->setFixedHeight(kLargeIcon + 32 + 3 * fontMetrics().lineSpacing());
    outer->addWidget(m_pages);

    // Both mouse clicks and setCurrentTab end up here, which makes this the usual place where the
    // page changes. The index is -1 when the bar has no current tab.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= m_tabs.size())
            return;
        m_pages->setCurrentWidget(m_tabs[index]);
        Q_EMIT currentTabChanged(m_tabs[index]);
    });
    // Also fires for a press on the tab that is already current, where currentChanged stays
    // silent; a minimized ribbon needs that to open again.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, &Ribbon::onTabClicked);
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (index < 0)
            return;
        setMinimized(!m_minimized);
        // QTabBar reports the same press as a click right after the double click. The running
        // timer lets onTabClicked ignore it, or the ribbon would open again at once.
        m_lastDoubleClick.start();
    });
    connect(ColorSchemeNotifier::instance(), &ColorSchemeNotifier::changed, this, &Ribbon::setColorScheme);
    m_scheme = ColorScheme::current().name;
    restyle();
}

// Adds a page and its tab at the end and returns the tab, which m_pages owns. A non-null keyTip
// also gives the tab an Alt shortcut: 'h' becomes Alt+H.
RibbonTab* Ribbon::addTab(const QString& objectName, const QString& caption, QChar keyTip, const QString& contextName)
{
    auto* t = new RibbonTab(objectName, caption, m_pages);
    t->m_keyTip = keyTip;
    t->m_context = contextName;
    m_pages->addWidget(t);
    // Must come before the tab bar's addTab: the first tab becomes current inside that call, and
    // the currentChanged handler looks it up in m_tabs.
    m_tabs.append(t);
    m_tabBar->addTab(caption);
    // The index is looked up at each change rather than stored.
    connect(t, &RibbonTab::captionChanged, this, [this, t] { m_tabBar->setTabText(indexOf(t), t->caption()); });
    if (!keyTip.isNull()) {
        m_tabBar->setTabToolTip(indexOf(t), caption + QStringLiteral(" (Alt+") + keyTip.toUpper() + QLatin1Char(')'));
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + keyTip.toUpper()), this);
        // Works wherever the focus is in the window. The shortcut of a hidden tab has no effect,
        // since setCurrentTab refuses it.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, t] { setCurrentTab(t); });
    }
    return t;
}

// Also the index in the tab bar; -1 for null or for a tab that is not in this ribbon.
int Ribbon::indexOf(const RibbonTab* tab) const { return int(m_tabs.indexOf(const_cast<RibbonTab*>(tab))); }

RibbonTab* Ribbon::tab(const QString& objectName) const
{
    for (RibbonTab* t : m_tabs)
        if (t->objectName() == objectName)
            return t;
    return nullptr;
}

// Searches the tabs in order, hidden ones included, and gives the first match or nullptr.
RibbonGroup* Ribbon::group(const QString& objectName) const
{
    for (RibbonTab* t : m_tabs)
        if (RibbonGroup* g = t->group(objectName))
            return g;
    return nullptr;
}

// Looks through the buttons at any depth, quick access included, in two passes. A button's own
// name wins; after that an unnamed button is found by the name of its action. When several buttons
// share an action, the first one found is returned.
QToolButton* Ribbon::button(const QString& objectName) const
{
    const auto all = findChildren<QToolButton*>();
    for (QToolButton* b : all)
        if (b->objectName() == objectName)
            return b;
    for (QToolButton* b : all)
        if (b->objectName().isEmpty() && b->defaultAction() && b->defaultAction()->objectName() == objectName)
            return b;
    return nullptr;
}

// Hides or shows the tab in the bar; the page stays in the stack with its groups. A tab not in
// this ribbon is ignored.
void Ribbon::setTabVisible(RibbonTab* tab, bool visible)
{
    const int i = indexOf(tab);
    if (i < 0)
        return;
    m_tabBar->setTabVisible(i, visible);
    // QTabBar moves the current tab off a hidden one; keep the page in step.
    const int cur = m_tabBar->currentIndex();
    // The index is -1 when no tab is current; the page then stays as it was.
    if (cur >= 0 && m_pages->currentWidget() != m_tabs[cur])
        m_pages->setCurrentWidget(m_tabs[cur]);
}

bool Ribbon::isTabVisible(const RibbonTab* tab) const
{
    const int i = indexOf(tab);
    return i >= 0 && m_tabBar->isTabVisible(i);
}

// In tab bar order; tabs hidden by setTabVisible or setContextVisible are left out.
QList<RibbonTab*> Ribbon::visibleTabs() const
{
    QList<RibbonTab*> list;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabBar->isTabVisible(i))
            list.append(m_tabs[i]);
    return list;
}

// Switches together all tabs that were added with this context name.
void Ribbon::setContextVisible(const QString& contextName, bool visible)
{
    for (RibbonTab* t : m_tabs)
        if (t->contextName() == contextName)
            setTabVisible(t, visible);
}

RibbonTab* Ribbon::currentTab() const
{
    const int i = m_tabBar->currentIndex();
    return i >= 0 && i < m_tabs.size() ? m_tabs[i] : nullptr;
}

// Returns false and changes nothing for a hidden or unknown tab. Choosing the tab that is already
// current succeeds without a currentTabChanged signal.
bool Ribbon::setCurrentTab(RibbonTab* tab)
{
    const int i = indexOf(tab);
    if (i < 0 || !m_tabBar->isTabVisible(i))
        return false;
    m_tabBar->setCurrentIndex(i);
    return true;
}

void Ribbon::onTabClicked(int index)
{
    // The second press of a double click that just minimized the ribbon is no click of its own.
    if (m_lastDoubleClick.isValid() && m_lastDoubleClick.elapsed() < QApplication::doubleClickInterval())
        return;
    // An index of -1 means a press beside the tabs, which leaves the ribbon minimized.
    if (index >= 0 && m_minimized)
        setMinimized(false);
}

// Adds a small icon-only button at the end of the quick access bar. The action must not be null,
// as followVisibility reads it at once.
QToolButton* Ribbon::addQuickAccessAction(QAction* action)
{
    auto* b = new QToolButton(m_quickAccess);
    b->setProperty("ribbonButton", true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIconSize(QSize(kSmallIcon, kSmallIcon));
    followVisibility(b, action);
    m_quickAccessLayout->insertWidget(m_quickAccessLayout->count() - 1, b);
    m_quickAccess->show();
    return b;
}

QList<QToolButton*> Ribbon::quickAccessButtons() const
{
    return m_quickAccess->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// The button is made on the first call and reused after that, so a second call only exchanges the
// action, which must not be null. It stands just left of the minimize button.
QToolButton* Ribbon::setHelpAction(QAction* action)
{
    if (!m_helpButton) {
        // The parent is the tab row widget, which is reachable here through the application
        // button.
        m_helpButton = new QToolButton(m_appButton->parentWidget());
        m_helpButton->setObjectName(QStringLiteral("ribbonHelpButton"));
        m_helpButton->setProperty("ribbonButton", true);
        m_helpButton->setAutoRaise(true);
        m_helpButton->setFocusPolicy(Qt::NoFocus);
        m_helpButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_tabRow->insertWidget(m_tabRow->indexOf(m_minimizeButton), m_helpButton);
    }
    m_helpButton->setDefaultAction(action);
    if (action->icon().isNull())
        m_helpButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    return m_helpButton;
}

void Ribbon::setApplicationButtonText(const QString& text)
{
    // Tells changeEvent to leave this text alone; otherwise a language change would put the
    // translated \"File\" back.
    m_appTextSet = true;
    m_appButton->setText(text);
}

// Texts set with tr() in the constructor do not follow a new language by themselves, so they are
// set again here. The tooltip depends on whether the ribbon is minimized.
void Ribbon::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (!m_appTextSet)
            m_appButton->setText(tr("File"));
        m_minimizeButton->setToolTip(m_minimized ? tr("Expand the Ribbon") : tr("Minimize the Ribbon"));
    }
    QFrame::changeEvent(event);
}

// The pointer is read when the application button is clicked, so it can be set or replaced at any
// time after construction.
void Ribbon::setBackstage(Backstage* backstage) { m_backstage = backstage; }

void Ribbon::setMinimized(bool minimized)
{
    // Leaves early so that minimizedChanged reports real changes only.
    if (m_minimized == minimized)
        return;
    m_minimized = minimized;
    // Hides the pages alone: the tab row stays in view, so a click on a tab can bring them back.
    m_pages->setVisible(!minimized);
    m_minimizeButton->setArrowType(minimized ? Qt::DownArrow : Qt::UpArrow);
    m_minimizeButton->setToolTip(minimized ? tr("Expand the Ribbon") : tr("Minimize the Ribbon"));
    Q_EMIT minimizedChanged(minimized);
}

void Ribbon::setColorScheme(const QString& name)
{
    // Stores the name of the scheme that was found, which restyle then looks up.
    m_scheme = ColorScheme::find(name).name;
    restyle();
}

// Rebuilds the whole style sheet from the stored scheme. Setting it on the ribbon reaches the
// descendants too, also those added later, so new buttons need no styling of their own.
void Ribbon::restyle()
{
    const ColorScheme& s = ColorScheme::find(m_scheme);
    // Used for group captions and disabled buttons: the text colour moved 45 percent towards the
    // background.
    const QColor muted = blend(s.text, s.panel, 0.45);
    // A dark scheme keeps more of the accent, 55 percent against 35, in pressed, checked and open
    // buttons.
    const QColor pressed = blend(s.accent, s.panel, s.dark ? 0.45 : 0.65);
    const QColor checkedBorder = blend(s.accent, s.panel, 0.35);
    const QColor tabText = s.text;
    // The names after # are the object names set in the constructors above, so a renamed widget
    // loses its style unless the name changes here too. In the popupMode selectors 1 is
    // MenuButtonPopup and 2 is InstantPopup; the padding there makes room for the menu mark, which
    // large menu buttons carry at the bottom centre instead of at the side.
    QString css = QStringLiteral(
        "Ribbon { background: %1; }"
        "#ribbonQuickAccess, #ribbonTabRow { background: %2; }"
        "#ribbonPages { background: %1; border-top: 1px solid %3; border-bottom: 1px solid %3; }"
        "RibbonTab { background: %1; }"
        "RibbonGroup { background: transparent; border: none; border-right: 1px solid %3; margin: 3px 0px; }"
        "QLabel#ribbonGroupCaption { color: %4; font-size: 8pt; background: transparent; }"
        "QFrame#ribbonSeparator { color: %3; background: %3; }"
        "QTabBar#ribbonTabBar { background: transparent; }"
        "QTabBar#ribbonTabBar::tab { color: %5; background: transparent; border: 1px solid transparent;"
        "  border-bottom: none; padding: 4px 14px 5px 14px; margin: 3px 1px 0px 1px; }"
        "QTabBar#ribbonTabBar::tab:selected { background: %1; border-color: %3; border-top-left-radius: 3px;"
        "  border-top-right-radius: 3px; }"
        "QTabBar#ribbonTabBar::tab:hover:!selected { background: %6; }"
        "QToolButton#ribbonApplicationButton { background: %7; color: %8; border: none; padding: 4px 18px;"
        "  font-weight: bold; }"
        "QToolButton#ribbonApplicationButton:hover { background: %9; }"
        "QToolButton[ribbonButton=\"true\"] { background: transparent; color: %5; border: 1px solid transparent;"
        "  border-radius: 3px; padding: 2px 3px; }"
        "QToolButton[ribbonButton=\"true\"]:hover { background: %6; border-color: %10; }"
        "QToolButton[ribbonButton=\"true\"]:pressed, QToolButton[ribbonButton=\"true\"]:checked,"
        "  QToolButton[ribbonButton=\"true\"]:open { background: %11; border-color: %10; }"
        "QToolButton[ribbonButton=\"true\"]:disabled { color: %4; }"
        "QToolButton[ribbonButton=\"true\"][popupMode=\"1\"] { padding-right: 14px; }"
        "QToolButton[ribbonButton=\"true\"]::menu-button { border: none; width: 13px; }"
        "QToolButton[ribbonButton=\"true\"][popupMode=\"2\"] { padding-right: 12px; }"
        "QToolButton[ribbonLarge=\"true\"][popupMode=\"2\"] { padding-right: 3px; padding-bottom: 9px; }"
        "QToolButton[ribbonLarge=\"true\"][popupMode=\"2\"]::menu-indicator { subcontrol-origin: padding;"
        "  subcontrol-position: bottom center; bottom: -7px; }"
        "QToolButton#ribbonMinimizeButton { border: none; background: transparent; }"
        "QToolButton#ribbonScrollLeft, QToolButton#ribbonScrollRight { background: %2; border: 1px solid %3;"
        "  border-radius: 2px; }"
        "QToolButton#ribbonScrollLeft:hover, QToolButton#ribbonScrollRight:hover { background: %6; }");
    // The first call fills %1 to %9 in the order of its arguments; the second fills the two lowest
    // places still open, %10 and %11. A new colour has to be added in the matching position.
    css = css.arg(rgb(s.panel), rgb(s.bar), rgb(s.border), rgb(muted), rgb(tabText), rgb(s.hover), rgb(s.accent),
                  rgb(s.accentText), rgb(blend(s.accent, Qt::white, 0.15)))
              .arg(rgb(checkedBorder), rgb(pressed));
    setStyleSheet(css);
}
