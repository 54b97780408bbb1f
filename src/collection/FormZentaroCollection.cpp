#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroDataSetOpenThread.h"
#include "data/DataModuleZentaro.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "framework/HvxStopWatch.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

// Restores the page's state at the end of a load, also after an error.
class LoadScope
{
public:
    explicit LoadScope(TfrmZentaroCollection& page) : m_page(page)
    {
        m_page.FInProgress = true;
        m_page.dbgList->setUpdatesEnabled(false);
        m_page.tabCollectionList->disableControls();
        m_scroll = m_page.tabCollectionList->afterScroll;
        m_page.tabCollectionList->afterScroll = nullptr;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~LoadScope()
    {
        m_page.tabCollectionList->enableControls();
        m_page.tabCollectionList->afterScroll = m_scroll;
        if (m_scroll && m_page.tabCollectionList->active())
            m_scroll(*m_page.tabCollectionList);
        m_page.dbgList->setUpdatesEnabled(true);
        m_page.FInProgress = false;
        QApplication::restoreOverrideCursor();
    }

private:
    TfrmZentaroCollection& m_page;
    DataSet::Event m_scroll;
};

// The sort keys the page's rows can be sorted by on the client: known keys with a column.
QStringList clientSortKeys(const QStringList& keys, const DataSet& ds)
{
    QStringList out;
    for (const QString& key : keys) {
        if (CollectionSortTerm(key).isEmpty())
            continue;
        const QString name = key.trimmed().toUpper();
        const QString column = name == QLatin1String("COU_ID") ? QStringLiteral("COU_NAME") : name;
        if (ds.findField(column))
            out << name;
    }
    return out;
}

} // namespace

TfrmZentaroCollection::TfrmZentaroCollection(QWidget* AOwner) : THvxTDIChildForm(AOwner)
{
    setObjectName(QStringLiteral("frmZentaroCollection"));
    createControls();
    retranslateUi();
}

TfrmZentaroCollection::~TfrmZentaroCollection()
{
    tmrPaging->stop();
}

void TfrmZentaroCollection::createControls()
{
    tabCollectionList = new Query(this);
    tabCollectionList->setObjectName(QStringLiteral("tabCollectionList"));
    // Pictures are read when a cell asks for them, never with the page's rows.
    tabCollectionList->setLazyBlobs(true);
    dsCollectionList = new DataSetModel(tabCollectionList, this);
    dsCollectionList->setObjectName(QStringLiteral("dsCollectionList"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* window = new QHBoxLayout;
    labItemsFrom = new QLabel(this);
    labItemsFrom->setObjectName(QStringLiteral("labItemsFrom"));
    dbeParItemsFrom = new QSpinBox(this);
    dbeParItemsFrom->setObjectName(QStringLiteral("dbeParItemsFrom"));
    dbeParItemsTo = new QSpinBox(this);
    dbeParItemsTo->setObjectName(QStringLiteral("dbeParItemsTo"));
    for (QSpinBox* box : {dbeParItemsFrom, dbeParItemsTo}) {
        // The editors take any number; SetDataSetMain clamps the window.
        box->setRange(INT_MIN / 2, INT_MAX / 2);
        box->setMinimumWidth(90);
    }
    const int pageSize = Settings->PageSize > 0 ? Settings->PageSize : 1000;
    dbeParItemsFrom->setValue(0);
    dbeParItemsTo->setValue(pageSize);
    labItemsCount = new QLabel(this);
    labItemsCount->setObjectName(QStringLiteral("labItemsCount"));
    window->addWidget(labItemsFrom);
    window->addWidget(dbeParItemsFrom);
    window->addWidget(dbeParItemsTo);
    window->addWidget(labItemsCount);
    window->addStretch(1);
    layout->addLayout(window);

    dbgList = new GridView(this);
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->setModel(dsCollectionList);
    layout->addWidget(dbgList, 1);
    if (dbgList->selectionModel())
        connect(dbgList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { SetNumberOfRecordsCaption(true); });

    tmrPaging = new QTimer(this);
    tmrPaging->setObjectName(QStringLiteral("tmrPaging"));
    tmrPaging->setSingleShot(true);
    tmrPaging->setInterval(500);
    connect(tmrPaging, &QTimer::timeout, this, &TfrmZentaroCollection::tmrPagingTimer);

    auto* nav = new QLabel(this);
    nav->setObjectName(QStringLiteral("panCollectionNavigation"));
    nav->setProperty("Tag", 1);
    nav->hide();
    FNavBarControl = nav;
}

void TfrmZentaroCollection::retranslateUi()
{
    setWindowTitle(tr("Collection"));
    labItemsFrom->setText(tr("Items"));
}

void TfrmZentaroCollection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        SetNumberOfRecordsCaption(true);
    }
    THvxTDIChildForm::changeEvent(event);
}

void TfrmZentaroCollection::FormActivate(bool AForceRefresh)
{
    if (!DMZentaro || !DMZentaro->FDConnection1->connected())
        return;
    if (AForceRefresh || !tabCollectionList->active() || FDatabaseName != DMZentaro->FDatabaseName) {
        SetDataSetMain(true, -1);
        SetNumberOfRecordsCaption(true);
    }
}

QString TfrmZentaroCollection::BuildWhereClause()
{
    const QString where = ::BuildWhereClause(FFilterState);
    SetMainFilterActive();
    return where;
}

QString TfrmZentaroCollection::BuildOrderByClause() const
{
    return ::BuildOrderByClause(FSortFields, FSortDescFields);
}

void TfrmZentaroCollection::SetMainFilterActive()
{
    FMainFilterActive = CollectionMainFilterActive(FFilterState);
}

void TfrmZentaroCollection::SetDataSetMain(bool ARecCountRefresh, int ARecCount)
{
    if (!DMZentaro || !DMZentaro->FDConnection1->connected())
        return;
    std::unique_ptr<TStopWatch> whole, step;
    if (Settings->IsDebugged) {
        whole = std::make_unique<TStopWatch>();
        step = std::make_unique<TStopWatch>();
        whole->Start();
        step->Start();
    }
    auto debugLine = [&](const QString& text, TStopWatch* watch) {
        if (!watch)
            return;
        watch->Stop();
        qDebug("%s%lld", qPrintable(text), watch->ElapsedMilliseconds());
    };

    LoadScope scope(*this);
    try {
        loadMainList(ARecCountRefresh, ARecCount, step.get());
    } catch (...) {
        // A failed count or open leaves the list closed.
        tabCollectionList->close();
        throw;
    }
    debugLine(QStringLiteral("SetDataSetMain: "), whole.get());
    Q_EMIT MainListLoaded();
}

void TfrmZentaroCollection::loadMainList(bool ARecCountRefresh, int ARecCount, TStopWatch* step)
{
    auto debugLine = [&](const QString& text, TStopWatch* watch) {
        if (!watch)
            return;
        watch->Stop();
        qDebug("%s%lld", qPrintable(text), watch->ElapsedMilliseconds());
    };
    Query* tabTemp = DMZentaro->tabTemp;
    tabTemp->disableControls();
    struct TempControls
    {
        Query* q;
        ~TempControls() { q->enableControls(); }
    } tempControls{tabTemp};

    const QString where = BuildWhereClause();
    if (ARecCountRefresh) {
        if (!where.trimmed().isEmpty()) {
            tabTemp->close();
            tabTemp->setUpdateTable(QString());
            tabTemp->setKeyFields(QString());
            tabTemp->setGenerator(QString(), QString());
            tabTemp->setConnection(DMZentaro->FDConnection1);
            tabTemp->setSQL(CollectionCountSQL(where));
            OpenDataSetWaiting(*tabTemp);
            FRecCount = tabTemp->fieldByName(QStringLiteral("REC_COUNT")).asInteger();
            tabTemp->close();
        } else {
            // The statistics row that the database's triggers keep current.
            DMZentaro->tabStatistics->close();
            OpenDataSetWaiting(*DMZentaro->tabStatistics);
            FRecCount = DMZentaro->tabStatistics->isEmpty()
                ? 0
                : DMZentaro->tabStatistics->fieldByName(QStringLiteral("REC_COUNT")).asInteger();
        }
        if (step) {
            debugLine(QStringLiteral("Record Count: "), step);
            step->Start();
        }
    } else if (ARecCount != -1) {
        FRecCount = ARecCount;
    }

    const int pageSize = Settings->PageSize > 0 ? Settings->PageSize : 1000;
    const TCollectionPageWindow window =
        CollectionPageWindow(dbeParItemsFrom->value(), dbeParItemsTo->value(), FRecCount, pageSize);
    {
        const QSignalBlocker b1(dbeParItemsFrom), b2(dbeParItemsTo);
        dbeParItemsFrom->setValue(window.from);
        dbeParItemsTo->setValue(window.to);
    }
    FRecCountView = window.recCountView;
    labItemsCount->setText(tr("of") + QStringLiteral(" ") + QString::number(FRecCount));
    labItemsCount->show();

    tabCollectionList->close();
    tabCollectionList->setUpdateTable(QStringLiteral("CON_COLLECTION"));
    tabCollectionList->setKeyFields(QStringLiteral("ID"));
    tabCollectionList->setGenerator(QStringLiteral("ID"), QStringLiteral("CON_COLLECTION_ID_GEN"));
    tabCollectionList->onReconcileError = DMZentaro->reconcileHandler();
    tabCollectionList->setConnection(DMZentaro->FDConnection1);
    tabCollectionList->setSQL(CollectionMainSQL(where, BuildOrderByClause(), window));
    OpenDataSetWaiting(*tabCollectionList);
    const QStringList sortKeys = clientSortKeys(FSortFields, *tabCollectionList);
    if (!sortKeys.isEmpty())
        SortDataSet(tabCollectionList, sortKeys, clientSortKeys(FSortDescFields, *tabCollectionList));
    if (step)
        debugLine(QStringLiteral("Main DataSet: "), step);

    FDatabaseName = DMZentaro->FDatabaseName;
}

QStatusBar* TfrmZentaroCollection::StatusBarMain() const
{
    QWidget* main = HvxTDIMainFormWidget();
    return main ? main->findChild<QStatusBar*>(QStringLiteral("StatusBarMain")) : nullptr;
}

void TfrmZentaroCollection::setStatusPanel(int APanel, const QString& AText)
{
    FStatusPanelText.at(size_t(APanel)) = AText;
    QStatusBar* bar = StatusBarMain();
    if (!bar)
        return;
    const QString name = QStringLiteral("StatusBarMainPanel%1").arg(APanel);
    auto* label = bar->findChild<QLabel*>(name);
    if (!label) {
        label = new QLabel(bar);
        label->setObjectName(name);
        label->setMinimumWidth(APanel == 0 ? 220 : 140);
        bar->insertWidget(APanel, label);
    }
    label->setText(AText);
}

int TfrmZentaroCollection::selectedRecordCount() const
{
    QItemSelectionModel* selection = dbgList->selectionModel();
    return selection ? int(selection->selectedRows().size()) : 0;
}

void TfrmZentaroCollection::SetNumberOfRecordsCaption(bool AVisible)
{
    setStatusPanel(0, QString());
    setStatusPanel(1, QString());
    labItemsCount->clear();
    int selected = 0;
    if (tabCollectionList->active() && AVisible)
        selected = selectedRecordCount();
    if (tabCollectionList->active() && AVisible) {
        if (FRecCount == FRecCountView && FRecCount > 0)
            setStatusPanel(0, tr("Showing") + QStringLiteral(" ") + QString::number(FRecCountView) + QStringLiteral(" ")
                                  + tr("records"));
        else if (FRecCount != FRecCountView && FRecCountView >= 0)
            setStatusPanel(0, tr("Showing") + QStringLiteral(" ") + QString::number(FRecCountView) + QStringLiteral(" ")
                                  + tr("of") + QStringLiteral(" ") + QString::number(FRecCount) + QStringLiteral(" ")
                                  + tr("records"));
        if (selected > 1)
            setStatusPanel(1, QString::number(selected) + QStringLiteral(" ") + tr("selected records"));
    }
    if (FRecCount < 0) {
        labItemsCount->hide();
    } else {
        labItemsCount->setText(tr("of") + QStringLiteral(" ") + QString::number(FRecCount));
        labItemsCount->show();
    }
}

void TfrmZentaroCollection::PageNext()
{
    const int size = qMax(1, dbeParItemsTo->value() - dbeParItemsFrom->value());
    dbeParItemsFrom->setValue(dbeParItemsFrom->value() + size);
    dbeParItemsTo->setValue(dbeParItemsFrom->value() + size);
    tmrPaging->start();
}

void TfrmZentaroCollection::PagePrior()
{
    const int size = qMax(1, dbeParItemsTo->value() - dbeParItemsFrom->value());
    dbeParItemsFrom->setValue(qMax(0, dbeParItemsFrom->value() - size));
    dbeParItemsTo->setValue(dbeParItemsFrom->value() + size);
    tmrPaging->start();
}

void TfrmZentaroCollection::tmrPagingTimer()
{
    tmrPaging->stop();
    if (FInProgress)
        return;
    QWidget* main = HvxTDIMainFormWidget();
    std::unique_ptr<HvxWaitBox> box = WaitUi().showLoading();
    DisableFormControls(main, this);
    struct Restore
    {
        TfrmZentaroCollection* page;
        QWidget* main;
        ~Restore()
        {
            EnableFormControls(main, page);
            page->dbgList->setFocus();
        }
    } restore{this, main};
    if (box)
        box->refresh();
    SetDataSetMain(false, -1);
    SetNumberOfRecordsCaption(true);
}
