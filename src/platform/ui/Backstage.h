#pragma once

// The backstage view: a page that covers the whole client area of its host window, with a
// column of tabs on the left (a back button on top, then the pages, then command buttons) and
// the current page on the right. Esc or the back button closes it. A command button first
// closes the view, then runs its action.

#include <QFrame>
#include <QList>
#include <QPointer>

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class Backstage : public QFrame
{
    Q_OBJECT

public:
    // host: the window whose area the view covers (usually the main window).
    explicit Backstage(QWidget* host);

    // A page with a tab on the left; content is reparented. Returns the tab button.
    QPushButton* addPage(const QString& objectName, const QString& caption, QWidget* content);
    // A new caption for a page: its tab and the title above its content (after a language switch).
    void setPageCaption(const QString& objectName, const QString& caption);
    // A command below the pages ("Settings", "Exit").
    QPushButton* addCommand(QAction* action);

    QWidget* page(const QString& objectName) const;
    QStringList pageNames() const;
    QString currentPage() const;
    bool setCurrentPage(const QString& objectName);

    // A large button for the action to put on a page; clicking it closes the view first.
    QToolButton* makePageButton(QAction* action, QWidget* parent);

    bool isOpen() const { return isVisible(); }

public Q_SLOTS:
    void showBackstage();
    void hideBackstage();

Q_SIGNALS:
    void opened();
    void closed();
    void currentPageChanged(const QString& objectName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QPointer<QWidget> m_host;
    QPushButton* m_back;
    QVBoxLayout* m_tabs;
    int m_commandInsert = 0;  // layout index where the next page tab goes
    QButtonGroup* m_tabGroup;
    QStackedWidget* m_pages;
    QList<QLabel*> m_titles;
};
