/*
 * Builds the ribbon's backstage view from two designer pages and gives their widgets to the main
 * window, which fills and reads them. The constructor does all the assembly: page buttons from the
 * window's named actions, larger headings, tab order, then the pages and the two commands. Later
 * calls only renew texts, and they find the pages again by the names given here.
 */
#include "shell/ZentaroMainBackstage.h"

#include "ui_ZentaroBackstageDatabasePage.h"
#include "ui_ZentaroBackstageHelpPage.h"

#include "framework/HvxSettings.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// A page's headings are half as large again as its text.
void MakeHeading(QLabel* ALabel)
{
    // Scales the label's present font, 9 pt to 13.5 pt for example, so a second call on the same
    // label would enlarge it again. That is why retranslate() leaves the headings alone.
    QFont f = ALabel->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    ALabel->setFont(f);
}

// The command buttons of a page, in a row before the row's closing stretch; the last one.
QWidget* AddPageButtons(Backstage* AView, QHBoxLayout* ARow, QWidget* APage,
                        const std::function<QAction*(const QString&)>& AAction, std::initializer_list<const char*> ANames)
{
    // Counting up from 0 puts the buttons ahead of what the row already holds: three names take
    // places 0, 1 and 2, and the stretch moves to 3. An empty list would return null.
    int at = 0;
    QWidget* last = nullptr;
    for (const char* name : ANames) {
        last = AView->makePageButton(AAction(QString::fromLatin1(name)), APage);
        ARow->insertWidget(at++, last);
    }
    return last;
}

} // namespace

// AAction is used only while constructing and is not kept, so the actions it looks up must exist
// before this object is made.
TZentaroMainBackstage::TZentaroMainBackstage(QWidget* AWindow, ::Ribbon* ARibbon,
                                             const std::function<QAction*(const QString&)>& AAction)
    : QObject(AWindow),
      m_view(new Backstage(AWindow)),
      m_databasePage(new QWidget),
      m_helpPage(new QWidget),
      m_databaseUi(new Ui::TZentaroBackstageDatabasePage),
      m_helpUi(new Ui::TZentaroBackstageHelpPage)
{
    m_view->setObjectName(QStringLiteral("BackstageView"));
    ARibbon->setBackstage(m_view);

    // setupUi() has to come first: the row layout, the labels and the picker used below do not
    // exist before it.
    m_databaseUi->setupUi(m_databasePage);
    QWidget* lastCommand = AddPageButtons(m_view, m_databaseUi->layDatabaseCommands, m_databasePage, AAction,
                                          {"acnDatabaseManage", "acnDatabaseBackup", "acnDatabaseRestore"});
    // The commands come first in the tab order, as they come first on the page.
    QWidget::setTabOrder(lastCommand, m_databaseUi->cbEditDatabaseList);
    // setTabOrder() links one pair at a time, so the two calls chain the restore button to the
    // picker and the picker to "Open".
    QWidget::setTabOrder(m_databaseUi->cbEditDatabaseList, m_databaseUi->btnEditOpen);
    for (QLabel* heading : {m_databaseUi->labChangeDatabase, m_databaseUi->labCurrentlyOpened})
        MakeHeading(heading);
    // The page name is the key by which retranslate() finds the caption again; both places must
    // use the same one.
    m_view->addPage(QStringLiteral("bvtDatabase"), tr("Database"), m_databasePage);

    m_helpUi->setupUi(m_helpPage);
    AddPageButtons(m_view, m_helpUi->laySupportCommands, m_helpPage, AAction,
                   {"acnHelpFile", "acnOnlineSupport", "acnContactUs", "acnHomepage"});
    for (QLabel* heading : {m_helpUi->labSupport, m_helpUi->labAbout})
        MakeHeading(heading);
    m_view->addPage(QStringLiteral("bvtHelp"), tr("Help"), m_helpPage);

    m_view->addCommand(AAction(QStringLiteral("acnSettings")));
    m_view->addCommand(AAction(QStringLiteral("acnExit")));
}

TZentaroMainBackstage::~TZentaroMainBackstage()
{
    // The Ui structs are not QObjects, so no parent frees them. The widgets they point to belong
    // to their pages and are not deleted here.
    delete m_databaseUi;
    delete m_helpUi;
}

QComboBox* TZentaroMainBackstage::databasePicker() const { return m_databaseUi->cbEditDatabaseList; }
QPushButton* TZentaroMainBackstage::openButton() const { return m_databaseUi->btnEditOpen; }
QLabel* TZentaroMainBackstage::databaseName() const { return m_databaseUi->labAboutDatabaseName; }
QLabel* TZentaroMainBackstage::databasePath() const { return m_databaseUi->labAboutDatabasePath; }
QLabel* TZentaroMainBackstage::databaseId() const { return m_databaseUi->labAboutDatabaseID; }
QLabel* TZentaroMainBackstage::aboutApp() const { return m_helpUi->labAboutApp; }
QLabel* TZentaroMainBackstage::version1() const { return m_helpUi->labVersion1; }
QLabel* TZentaroMainBackstage::version2() const { return m_helpUi->labVersion2; }

void TZentaroMainBackstage::SetAboutPanel()
{
    // Needs Settings to exist already. retranslate() does not repeat this, so the translated part
    // of the second version line is renewed only by another call.
    m_helpUi->labAboutApp->setText(QGuiApplication::applicationDisplayName());
    m_helpUi->labVersion1->setText(Settings->AppVersionShow);
    m_helpUi->labVersion2->setText(tr("Zentaro") + QLatin1Char(' ') + Settings->AppVersionShow);
}

void TZentaroMainBackstage::retranslate()
{
    m_databaseUi->retranslateUi(m_databasePage);
    m_helpUi->retranslateUi(m_helpPage);
    // retranslateUi() reaches only the widgets inside a page; the captions are kept by the view
    // and must be set separately.
    m_view->setPageCaption(QStringLiteral("bvtDatabase"), tr("Database"));
    m_view->setPageCaption(QStringLiteral("bvtHelp"), tr("Help"));
}
