/*
 * A shared base page records what the window does to it, and three thin subclasses differ only in
 * caption and command names. Calls to the overridden hooks and triggered commands land in public
 * members of that one page object, which a test reads directly. Constructions are counted in a
 * static per subclass, so those totals outlive the pages and carry over between tests until
 * RegisterTestModulePages runs again.
 */
#pragma once

// Small module pages standing in for Home, the collection browser and statistics in the main
// window's tests: each counts its activations, carries a navigation panel and a few commands
// under the names the ribbon looks for.

#include "framework/HvxTDI.h"
#include "framework/ZentaroModulePages.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

class TestModulePage : public THvxTDIChildForm, public TZentaroModulePage
{
    Q_OBJECT
public:
    explicit TestModulePage(const QString& caption, const QStringList& actions = {}, QWidget* owner = nullptr)
        : THvxTDIChildForm(owner)
    {
        setWindowTitle(caption);
        resize(1024, 768);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(caption + QStringLiteral(" page"), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        // Parented to the page but left out of its layout and hidden, so the panel takes no room
        // among the page's own contents.
        FNavBarControl = new QLabel(caption + QStringLiteral(" panel"), this);
        FNavBarControl->setObjectName(caption + QStringLiteral("NavPanel"));
        FNavBarControl->setProperty("Tag", 1);
        FNavBarControl->setMinimumHeight(120);
        FNavBarControl->hide();
        for (const QString& name : actions) {
            // The text drops the three-letter prefix while the object name keeps it: "acnDelete"
            // reads "Delete" but is found as "acnDelete".
            auto* a = new QAction(name.mid(3), this);
            a->setObjectName(name);
            // The name is captured by value because the loop's reference ends with the
            // constructor, long before a trigger.
            connect(a, &QAction::triggered, this, [this, name] { triggered.append(name); });
        }
    }

    // Both branches are int members, so the increment reaches the chosen counter itself: true
    // raises forcedActivations and leaves plainActivations alone.
    void FormActivate(bool AForceRefresh) override { (AForceRefresh ? forcedActivations : plainActivations)++; }
    void DetachViewByViews() override { ++detached; }
    void StatusesEdited(bool AShowCustomFields) override { statusesEdited.append(AShowCustomFields); }

    int plainActivations = 0;
    int forcedActivations = 0;
    int detached = 0;
    // Keeps the argument of each call in order, so its size is also the call count.
    QList<bool> statusesEdited;
    QStringList triggered;
};

class TestHomePage : public TestModulePage
{
    Q_OBJECT
public:
    TestHomePage() : TestModulePage(QStringLiteral("Home")) { ++created; }
    // Counts constructions and never drops when a page is destroyed.
    static inline int created = 0;
};

class TestCollectionPage : public TestModulePage
{
    Q_OBJECT
public:
    TestCollectionPage()
        : TestModulePage(QStringLiteral("Collection"),
                         {QStringLiteral("acnAddSingle"), QStringLiteral("acnAddSingleClone"),
                          QStringLiteral("acnDelete"), QStringLiteral("acnAdvancedSearch"),
                          QStringLiteral("acnFindAndReplace"), QStringLiteral("acnImportDataFromTXT"),
                          QStringLiteral("acnSynchro"), QStringLiteral("acnSynchroTemp"),
                          QStringLiteral("btnCollectionGridViewDetail")})
    {
        ++created;
    }
    static inline int created = 0;
};

class TestStatisticsPage : public TestModulePage
{
    Q_OBJECT
public:
    TestStatisticsPage() : TestModulePage(QStringLiteral("Statistics"), {QStringLiteral("acnViewPie")}) { ++created; }
    static inline int created = 0;
};

// Registers the three test pages and resets their counters.
inline void RegisterTestModulePages()
{
    TestHomePage::created = TestCollectionPage::created = TestStatisticsPage::created = 0;
    // Clearing comes before the registrations below, which it would otherwise undo.
    ClearZentaroModulePages();
    RegisterZentaroModulePage<TestHomePage>(TZentaroModule::Home);
    RegisterZentaroModulePage<TestCollectionPage>(TZentaroModule::Collection);
    RegisterZentaroModulePage<TestStatisticsPage>(TZentaroModule::Statistics);
}
