#pragma once

// The ribbon: a row of tabs, each tab a page of captioned groups of large and small tool
// buttons bound to QActions. A button follows its action (text, icon, tool tip, enabled,
// checked and visible). Beside the tabs: the application button that opens the Backstage,
// a quick-access bar above them and a help button at the right end. Tabs may belong to a
// context that is shown or hidden as a whole; the ribbon can be minimized to its tab row.
// Colours come from the named colour scheme (ColorScheme).
//
// Every part is found by object name: tab(), group(), button() (a button's object name, or its
// action's when the button has none).

#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QToolButton>

class Backstage;
class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class RibbonTab;

// A large ribbon button: the icon, under it the caption in one or two lines. A caption of
// several words breaks at the blank that keeps the longer line shortest (one that already holds
// a line break keeps it); the button is as wide as its longer line needs and never narrower,
// so the caption is never cut short. text() stays the caption itself.
class RibbonLargeButton : public QToolButton
{
public:
    explicit RibbonLargeButton(QWidget* parent = nullptr);

    // The caption as the button shows it, lines separated by '\n'.
    static QString captionLines(const QString& caption, const QFontMetrics& metrics);
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class RibbonGroup : public QFrame
{
    Q_OBJECT

public:
    RibbonGroup(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& caption);

    // A large button (icon above the text in one or two lines) for the action.
    QToolButton* addLargeButton(QAction* action);
    // A small button (icon beside the text); small buttons and widgets stack three high.
    QToolButton* addSmallButton(QAction* action);
    // A split button: its main part runs the action, its arrow drops down the menu.
    QToolButton* addSplitButton(QAction* action, QMenu* menu, bool large = true);
    // A button that only drops down the menu (a sub-menu); named by objectName.
    QToolButton* addMenuButton(const QString& objectName, const QString& text, const QIcon& icon, QMenu* menu,
                               bool large = true);
    // Any widget (combo box, label) in the small-item stacks.
    void addWidget(QWidget* widget);
    // A vertical line before the next item.
    void addSeparator();

    QList<QToolButton*> buttons() const;

private:
    QToolButton* makeButton(QAction* action, bool large);
    void addLarge(QWidget* w);
    void addSmall(QWidget* w);

    QLabel* m_caption;
    QHBoxLayout* m_items;
    QVBoxLayout* m_smallColumn = nullptr;
    int m_smallCount = 0;
};

// A tab's page. Its groups keep their natural widths: on a narrower ribbon the page is not
// squeezed but scrolls sideways, by arrow buttons at its edges (ribbonScrollLeft,
// ribbonScrollRight) that show where more of it lies, or by the mouse wheel.
class RibbonTab : public QWidget
{
    Q_OBJECT

public:
    RibbonTab(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString contextName() const { return m_context; }
    QChar keyTip() const { return m_keyTip; }

    RibbonGroup* addGroup(const QString& objectName, const QString& caption);
    RibbonGroup* group(const QString& objectName) const;
    QList<RibbonGroup*> groups() const { return m_groups; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void captionChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class Ribbon;
    void placeContent();
    void scrollBy(int dx);

    QWidget* m_content;
    QToolButton* m_scrollLeft;
    QToolButton* m_scrollRight;
    int m_offset = 0;
    QString m_caption;
    QString m_context;
    QChar m_keyTip;
    QHBoxLayout* m_layout;
    QList<RibbonGroup*> m_groups;
};

class Ribbon : public QFrame
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget* parent = nullptr);

    // Tabs. keyTip: Alt + that letter makes the tab current. contextName groups tabs that are
    // shown and hidden together (setContextVisible).
    RibbonTab* addTab(const QString& objectName, const QString& caption, QChar keyTip = QChar(),
                      const QString& contextName = QString());
    RibbonTab* tab(const QString& objectName) const;
    QList<RibbonTab*> tabs() const { return m_tabs; }
    RibbonGroup* group(const QString& objectName) const;
    QToolButton* button(const QString& objectName) const;

    void setTabVisible(RibbonTab* tab, bool visible);
    bool isTabVisible(const RibbonTab* tab) const;
    QList<RibbonTab*> visibleTabs() const;
    void setContextVisible(const QString& contextName, bool visible);

    RibbonTab* currentTab() const;
    // Makes a visible tab current; a hidden tab is left alone (false).
    bool setCurrentTab(RibbonTab* tab);

    // Quick-access bar and help button.
    QToolButton* addQuickAccessAction(QAction* action);
    QList<QToolButton*> quickAccessButtons() const;
    QToolButton* setHelpAction(QAction* action);

    // The application button opens the backstage view.
    QToolButton* applicationButton() const { return m_appButton; }
    void setApplicationButtonText(const QString& text);
    void setBackstage(Backstage* backstage);
    Backstage* backstage() const { return m_backstage; }

    // Minimized: only the tab row shows; a click on a tab brings the pages back.
    void setMinimized(bool minimized);
    bool isMinimized() const { return m_minimized; }

    // The colour scheme by name (ColorScheme); the ribbon follows application-wide scheme
    // changes too. Style: 0..3, the generation of the look (kept for the settings).
    void setColorScheme(const QString& name);
    QString colorScheme() const { return m_scheme; }
    void setRibbonStyle(int style) { m_style = style; }
    int ribbonStyle() const { return m_style; }

Q_SIGNALS:
    void currentTabChanged(RibbonTab* tab);
    void minimizedChanged(bool minimized);
    void applicationButtonClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onTabClicked(int index);
    void restyle();
    int indexOf(const RibbonTab* tab) const;

    QToolButton* m_appButton;
    QTabBar* m_tabBar;
    QStackedWidget* m_pages;
    QWidget* m_quickAccess;
    QHBoxLayout* m_quickAccessLayout;
    QToolButton* m_helpButton = nullptr;
    QToolButton* m_minimizeButton;
    QHBoxLayout* m_tabRow;
    QList<RibbonTab*> m_tabs;
    QPointer<Backstage> m_backstage;
    QString m_scheme;
    int m_style = 1;
    bool m_minimized = false;
    bool m_appTextSet = false;
    QElapsedTimer m_lastDoubleClick;
};
