#include "shell/FormZentaroHome.h"

#include "data/DataModuleZentaro.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool Connected()
{
    return DMZentaro && DMZentaro->FDConnection1 && DMZentaro->FDConnection1->connected();
}

// The newest 25 items with a small front picture; NAME_YEAR is "name  (first - last)".
const char* const LatestAddedSQL =
    "SELECT FIRST 25 COL.ID, COL.UNIQUE_NUMBER, COL.IMAGE_FRONT_SMALL, COL.IMAGE_BACK_SMALL, "
    "COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
    "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR "
    "FROM CON_COLLECTION COL WHERE COL.IMAGE_FRONT_SMALL IS NOT NULL ORDER BY COL.ID DESC";

} // namespace

TfrmZentaroHome::TfrmZentaroHome(QWidget* owner) : THvxTDIChildForm(owner)
{
    setObjectName(QStringLiteral("frmZentaroHome"));
    setWindowTitle(tr("Home"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    auto* splitter = new QSplitter(this);
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    auto* left = new QWidget;
    auto* ll = new QVBoxLayout(left);
    auto* heading = new QLabel(tr("Zentaro - Quick Links"));
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    heading->setFont(hf);
    ll->addWidget(heading);

    const auto group = [ll](const QString& caption) {
        auto* box = new QGroupBox(caption);
        box->setStyleSheet(QStringLiteral("QGroupBox { color: #2e7d32; font-weight: bold; }"));
        auto* l = new QVBoxLayout(box);
        ll->addWidget(box);
        return l;
    };
    QVBoxLayout* g = group(tr("Manage Collections"));
    g->addWidget(link("labCollectionBrowse", QT_TR_NOOP("Browse Collections")));
    g->addWidget(link("labCollectionAddSingel", QT_TR_NOOP("Add Single Record")));
    g->addWidget(link("labCollectionAddAutomatic", QT_TR_NOOP("Add Records Using Automatic Import")));
    g->addWidget(link("labCollectionSearchItems", QT_TR_NOOP("Search Records")));

    g = group(tr("Current Database"));
    auto* facts = new QGridLayout;
    const auto value = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->hide();
        return l;
    };
    labDatabaseName = value("labDatabaseName");
    labDatabaseSize = value("labDatabaseSize");
    labLastBackup = value("labLastBackup");
    facts->addWidget(new QLabel(tr("Database Name:")), 0, 0);
    facts->addWidget(labDatabaseName, 0, 1);
    facts->addWidget(new QLabel(tr("Database Size:")), 1, 0);
    facts->addWidget(labDatabaseSize, 1, 1);
    facts->addWidget(new QLabel(tr("Last Backup:")), 2, 0);
    facts->addWidget(labLastBackup, 2, 1);
    facts->setColumnStretch(1, 1);
    g->addLayout(facts);
    g->addWidget(link("labDatabaseBackup", QT_TR_NOOP("Create Backup ...")));
    g->addWidget(link("labDatabaseRestore", QT_TR_NOOP("Restore Backup ...")));

    g = group(tr("Statistics"));
    labStatiscticsRecordCount = new QLabel;
    labStatiscticsRecordCount->setObjectName(QStringLiteral("labStatiscticsRecordCount"));
    g->addWidget(labStatiscticsRecordCount);
    g->addWidget(link("labStatisticsBrowse", QT_TR_NOOP("More Statistics")));

    g = group(tr("Help"));
    g->addWidget(link("labGetHelp", QT_TR_NOOP("Get Help ...")));
    g->addWidget(link("labOnlineSupport", QT_TR_NOOP("Online Support ...")));
    g->addWidget(link("labAbout", QT_TR_NOOP("About ...")));
    ll->addStretch(1);

    chkShowHomeModule = new QCheckBox(tr("Always show this page when Zentaro is started"));
    chkShowHomeModule->setObjectName(QStringLiteral("chkShowHomeModule"));
    ll->addWidget(chkShowHomeModule);
    splitter->addWidget(left);

    auto* right = new QGroupBox(tr("Recently Added"));
    right->setObjectName(QStringLiteral("panLatestAdded"));
    right->setMinimumWidth(200);
    auto* rl = new QVBoxLayout(right);
    dbgList = new QListWidget;
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->setViewMode(QListView::ListMode);
    dbgList->setIconSize(QSize(200, 100));
    dbgList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rl->addWidget(dbgList);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    // The navigation panel of the Home group.
    auto* pnlNavBar = new QLabel(tr("Home"), this);
    pnlNavBar->setObjectName(QStringLiteral("pnlNavBar"));
    pnlNavBar->setProperty("Tag", 1);
    pnlNavBar->hide();
    FNavBarControl = pnlNavBar;

    tmrFormShow = new QTimer(this);
    tmrFormShow->setSingleShot(true);
    tmrFormShow->setInterval(1);
    connect(tmrFormShow, &QTimer::timeout, this, &TfrmZentaroHome::tmrFormShowTimer);
    tmrFormActive = new QTimer(this);
    tmrFormActive->setSingleShot(true);
    tmrFormActive->setInterval(1);
    connect(tmrFormActive, &QTimer::timeout, this, &TfrmZentaroHome::tmrFormActiveTimer);

    chkShowHomeModule->setChecked(Settings->StartHomeModule);
    FDatabaseName = DMZentaro ? DMZentaro->FDatabaseName : QString();
    SetScrollbarMode();
}

TfrmZentaroHome::~TfrmZentaroHome()
{
    Settings->StartHomeModule = chkShowHomeModule->isChecked();
}

QLabel* TfrmZentaroHome::link(const char* name, const char* caption)
{
    auto* l = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#1565c0\">%1</a>").arg(tr(caption).toHtmlEscaped()));
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::RichText);
    l->setCursor(Qt::PointingHandCursor);
    const QString labelName = l->objectName();
    connect(l, &QLabel::linkActivated, this, [this, labelName] { RunLink(labelName); });
    return l;
}

void TfrmZentaroHome::RunLink(const QString& ALabel)
{
    TfrmZentaroMain* main = frmZentaroMain;
    if (!main)
        return;
    const auto toGroup = [main](TZentaroModule m) { main->NavBar->setActiveGroup(TfrmZentaroMain::groupName(m)); };
    const auto run = [main](const char* action) {
        if (QAction* a = main->action(QString::fromLatin1(action)))
            a->trigger();
    };
    if (ALabel == QLatin1String("labCollectionBrowse")) {
        toGroup(TZentaroModule::Collection);
    } else if (ALabel == QLatin1String("labCollectionAddSingel")) {
        main->bCollectionAddSingel = true;
        toGroup(TZentaroModule::Collection);
    } else if (ALabel == QLatin1String("labCollectionAddAutomatic")) {
        main->bCollectionAddAutomatic = true;
        toGroup(TZentaroModule::Collection);
    } else if (ALabel == QLatin1String("labCollectionSearchItems")) {
        main->bCollectionAdvancedSearch = true;
        toGroup(TZentaroModule::Collection);
    } else if (ALabel == QLatin1String("labStatisticsBrowse")) {
        toGroup(TZentaroModule::Statistics);
    } else if (ALabel == QLatin1String("labDatabaseBackup")) {
        run("acnDatabaseBackup");
    } else if (ALabel == QLatin1String("labDatabaseRestore")) {
        run("acnDatabaseRestore");
    } else if (ALabel == QLatin1String("labGetHelp")) {
        run("acnHelpFile");
    } else if (ALabel == QLatin1String("labOnlineSupport")) {
        run("acnOnlineSupport");
    } else if (ALabel == QLatin1String("labAbout")) {
        run("acnAbout");
    }
}

void TfrmZentaroHome::SetScrollbarMode()
{
    dbgList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TfrmZentaroHome::showEvent(QShowEvent* event)
{
    THvxTDIChildForm::showEvent(event);
    if (!FFormShow)
        tmrFormShow->start();
}

void TfrmZentaroHome::tmrFormShowTimer()
{
    tmrFormShow->stop();
    OpenLatestAdded();
    ShowDatabaseInfo();
    ShowCollectionStatistics();
    FFormShow = true;
}

void TfrmZentaroHome::FormActivate(bool AForceRefresh)
{
    if (!FFormShow)
        return;
    FForceRefresh = AForceRefresh;
    chkShowHomeModule->setChecked(Settings->StartHomeModule);
    tmrFormActive->start();
}

void TfrmZentaroHome::tmrFormActiveTimer()
{
    tmrFormActive->stop();
    THourglass hourglass;
    ShowDatabaseInfo();
    ShowCollectionStatistics();
    const bool changed = DMZentaro && FDatabaseName != DMZentaro->FDatabaseName;
    if ((!FLatestOpen && Connected()) || changed || FForceRefresh
        || (frmZentaroMain && frmZentaroMain->FbHomeLatestAddedRefresh))
        OpenLatestAdded();
    FForceRefresh = false;
}

void TfrmZentaroHome::OpenLatestAdded()
{
    if (!Connected())
        return;
    THourglass hourglass;
    dbgList->clear();
    FLatestOpen = false;
    try {
        Query q;
        q.setConnection(DMZentaro->FDConnection1);
        q.setSQL(QString::fromLatin1(LatestAddedSQL));
        q.setLazyBlobs(false);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QPixmap front;
            front.loadFromData(q.fieldByName(QStringLiteral("IMAGE_FRONT_SMALL")).asBytes());
            QPixmap back;
            back.loadFromData(q.fieldByName(QStringLiteral("IMAGE_BACK_SMALL")).asBytes());
            // Front and back side by side in one picture.
            QPixmap both(200, 100);
            both.fill(Qt::transparent);
            {
                QPainter p(&both);
                if (!front.isNull())
                    p.drawPixmap(0, 0, front.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                if (!back.isNull())
                    p.drawPixmap(100, 0, back.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
            auto* item = new QListWidgetItem(QIcon(both), q.fieldByName(QStringLiteral("NAME_YEAR")).asString());
            item->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID")).asVariant());
            dbgList->addItem(item);
        }
        FLatestOpen = true;
        FDatabaseName = DMZentaro->FDatabaseName;
        if (frmZentaroMain)
            frmZentaroMain->FbHomeLatestAddedRefresh = false;
    } catch (const std::exception& e) {
        qWarning("Recently added items not loaded: %s", e.what());
    }
    if (dbgList->count() > 0)
        dbgList->setCurrentRow(0);
}

void TfrmZentaroHome::ShowDatabaseInfo()
{
    labDatabaseName->setText(DMZentaro ? DMZentaro->FDatabaseName.trimmed() : QString());
    if (Connected()) {
        labDatabaseSize->setText(FormatByteSize(GetFileSize64(DMZentaro->FDatabasePath + DMZentaro->FDatabaseName)));
        QVariant last;
        try {
            last = DMZentaro->FDConnection1->execSQLScalar(
                QStringLiteral("SELECT FIRST 1 DATABASE_LAST_BACKUP FROM COM_DATABASE"));
        } catch (const std::exception&) {
            last.clear();
        }
        const QDate date = last.toDate();
        if (last.isNull() || last.toString().trimmed().isEmpty() || !date.isValid())
            labLastBackup->setText(tr("Never"));
        else
            labLastBackup->setText(QLocale::system().toString(date, QLocale::ShortFormat));
    } else {
        labDatabaseSize->clear();
        labLastBackup->setText(tr("Never"));
    }
    labDatabaseName->show();
    labDatabaseSize->show();
    labLastBackup->show();
}

void TfrmZentaroHome::ShowCollectionStatistics()
{
    if (!Connected())
        return;
    try {
        Query q;
        q.setConnection(DMZentaro->FDConnection1);
        q.setSQL(QStringLiteral("SELECT FIRST 1 REC_COUNT, COUNTRY_COUNT FROM CON_STATISTICS"));
        q.open();
        if (!q.eof())
            labStatiscticsRecordCount->setText(q.fieldByName(QStringLiteral("REC_COUNT")).asString() + QLatin1Char(' ')
                                               + tr("records") + QLatin1Char(' ') + tr("from") + QLatin1Char(' ')
                                               + q.fieldByName(QStringLiteral("COUNTRY_COUNT")).asString()
                                               + QLatin1Char(' ') + tr("Countries"));
    } catch (const std::exception& e) {
        qWarning("Collection counts not read: %s", e.what());
    }
}
