/*
 * Shows a list of logged runs beside the text of the current one. The constructor builds the
 * widgets around a closed query; showing the window starts a one-shot timer, and its handler opens
 * the query, formats the columns and selects the first row. From then on a change of the current
 * row in the model copies that row's LOG into the text pane. The query is the state they share, so
 * the methods that touch its fields test first whether it is open.
 */
#include "webcatalog/FormZentaroUpdateDataFromWebLog.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroUpdateRecordsLog.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TfrmZentaroUpdateDataFromWebLog::TfrmZentaroUpdateDataFromWebLog(QWidget* parent)
    : QDialog(parent), tabUpdateLog(std::make_unique<Query>())
{
    setObjectName(QStringLiteral("frmZentaroUpdateDataFromWebLog"));
    // These flags leave the title bar without a close button, so the user leaves with Close or
    // Esc; both end in reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    tabUpdateLog->setObjectName(QStringLiteral("tabUpdateLog"));
    dsUpdateLog = new DataSetModel(tabUpdateLog.get(), this);
    dsUpdateLog->setObjectName(QStringLiteral("dsUpdateLog"));
    dsUpdateLog->setReadOnly(true);

    splRightDetail = new QSplitter(Qt::Horizontal, this);
    splRightDetail->setObjectName(QStringLiteral("splRightDetail"));
    dbgUpdateLog = new QTableView(splRightDetail);
    dbgUpdateLog->setObjectName(QStringLiteral("dbgUpdateLog"));
    dbgUpdateLog->setModel(dsUpdateLog);
    // Must follow setModel, which gives the view a new selection model; one fetched earlier would
    // no longer be the view's own.
    dsUpdateLog->attachSelectionModel(dbgUpdateLog->selectionModel());
    dbgUpdateLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgUpdateLog->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgUpdateLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgUpdateLog->verticalHeader()->hide();
    dbgUpdateLog->horizontalHeader()->setStretchLastSection(true);
    dbgUpdateLog->setMinimumWidth(100);
    memLog = new QPlainTextEdit(splRightDetail);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLog->setMinimumWidth(100);
    splRightDetail->addWidget(dbgUpdateLog);
    splRightDetail->addWidget(memLog);
    splRightDetail->setChildrenCollapsible(false);
    splRightDetail->setStretchFactor(1, 1);
    ui::applyScrollbarMode(dbgUpdateLog, GetScrollbarMode());
    ui::applyScrollbarMode(memLog, GetScrollbarMode());

    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splRightDetail, 1);
    layout->addLayout(buttons);
    resize(760, 460);
    // The widths add up to the 760 of the window. When it grows, the extra width goes to the text,
    // the pane with the stretch factor.
    splRightDetail->setSizes({260, 500});

    tmrFormShow = new QTimer(this);
    tmrFormShow->setObjectName(QStringLiteral("tmrFormShow"));
    tmrFormShow->setSingleShot(true);
    // One millisecond is enough to return to the event loop first, so a slow query does not hold
    // up the window's appearance.
    tmrFormShow->setInterval(1);
    connect(tmrFormShow, &QTimer::timeout, this, &TfrmZentaroUpdateDataFromWebLog::tmrFormShowTimer);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(dsUpdateLog, &DataSetModel::currentRowChanged, this, [this] { showCurrentLog(); });
    retranslate();
}

// Defined here because the header only forward-declares Query, and unique_ptr needs the complete
// type to delete it.
TfrmZentaroUpdateDataFromWebLog::~TfrmZentaroUpdateDataFromWebLog() = default;

void TfrmZentaroUpdateDataFromWebLog::retranslate()
{
    setWindowTitle(tr("Update Log"));
    btnClose->setText(tr("Close"));
    // The column captions belong to the query's fields, which the constructor's call finds still
    // closed; tmrFormShowTimer therefore calls this again after opening.
    if (tabUpdateLog->active()) {
        if (Field* f = tabUpdateLog->findField(QStringLiteral("UPDATE_DATE")))
            f->setDisplayLabel(tr("Date"));
        if (Field* f = tabUpdateLog->findField(QStringLiteral("RECORDS_UPDATED_COUNT")))
            f->setDisplayLabel(tr("Updated Count"));
    }
}

void TfrmZentaroUpdateDataFromWebLog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroUpdateDataFromWebLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on each show event, so a window that is hidden and shown again loads its list anew.
    tmrFormShow->start();
    SetControlHints(this);
}

void TfrmZentaroUpdateDataFromWebLog::tmrFormShowTimer()
{
    tmrFormShow->stop();
    THourglass hourglass;
    // Without a connection the window stays open with nothing loaded and no message.
    if (!DMZentaro || !DMZentaro->FDConnection1 || !DMZentaro->FDConnection1->connected())
        return;
    try {
        OpenUpdateLogList(*tabUpdateLog, *DMZentaro->FDConnection1);
    } catch (const std::exception& e) {
        // A failed query is reported, and the window stays open for the user to close.
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (Field* f = tabUpdateLog->findField(QStringLiteral("RECORDS_UPDATED_COUNT")))
        f->setDisplayFormat(QStringLiteral("#,##0"));
    if (Field* f = tabUpdateLog->findField(QStringLiteral("UPDATE_DATE")))
        f->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // LOG is left out of the grid; showCurrentLog reads it straight from the query's current row.
    dsUpdateLog->setColumns({QStringLiteral("UPDATE_DATE"), QStringLiteral("RECORDS_UPDATED_COUNT")});
    retranslate();
    tabUpdateLog->first();
    if (dsUpdateLog->rowCount() > 0)
        dbgUpdateLog->setCurrentIndex(dsUpdateLog->index(0, 0));
    // Called directly as well as through the signal, so that the text is also right when the list
    // is empty and no row becomes current.
    showCurrentLog();
}

void TfrmZentaroUpdateDataFromWebLog::showCurrentLog()
{
    if (!tabUpdateLog->active() || tabUpdateLog->isEmpty()) {
        memLog->clear();
        return;
    }
    // Set as plain text, so characters such as < in a log appear as they are.
    memLog->setPlainText(tabUpdateLog->fieldByName(QStringLiteral("LOG")).asString());
}
