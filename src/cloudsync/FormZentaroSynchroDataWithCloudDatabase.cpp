/*
 * Offers the wizard's cloud databases as cards and lets the user pick one. The constructor creates
 * an empty in-memory list with its model and cards; the first show then schedules
 * FillDatabaseChoices, which copies the suitable rows out of the wizard's cdsDatabaseList after
 * comparing them with the pairings in tabSyncDatabase. FFormType and
 * FfrmZentaroSynchroDataWithCloud must be set before that fill runs. The dialog writes no pairing
 * itself: it only accepts or rejects, and the caller reads the current row.
 */
#include "cloudsync/FormZentaroSynchroDataWithCloudDatabase.h"

#include "cloudsync/FormZentaroSynchroDataWithCloud.h"
#include "cloudsync/ZentaroSynchroCards.h"
#include "framework/HvxFunctions.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "ui_FormZentaroSynchroDataWithCloudDatabase.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

TfrmZentaroSynchroDataWithCloudDatabase::TfrmZentaroSynchroDataWithCloudDatabase(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmZentaroSynchroDataWithCloudDatabase>())
{
    ui->setupUi(this);
    labHeading = ui->labHeading;
    tvSynchroDatabases = ui->tvSynchroDatabases;
    btnSaveExit = ui->btnSaveExit;
    btnCancel = ui->btnCancel;

    // The order of these fields matters: FillDatabaseChoices appends its records by position, as
    // name, GUID, date and source.
    cdsDatabaseListSelect = new MemDataSet(this);
    cdsDatabaseListSelect->setObjectName(QStringLiteral("cdsDatabaseListSelect"));
    cdsDatabaseListSelect->addFieldDef(QStringLiteral("DatabaseName"), DataType::String, 50);
    cdsDatabaseListSelect->addFieldDef(QStringLiteral("DatabaseGUID"), DataType::String, 50);
    cdsDatabaseListSelect->addFieldDef(QStringLiteral("SynchroDate"), DataType::DateTime);
    cdsDatabaseListSelect->addFieldDef(QStringLiteral("Source"), DataType::String, 500);
    cdsDatabaseListSelect->createDataSet();
    dsDatabaseListSelect = new DataSetModel(cdsDatabaseListSelect, this);
    dsDatabaseListSelect->setObjectName(QStringLiteral("dsDatabaseListSelect"));
    dsDatabaseListSelect->setReadOnly(true);
    dsDatabaseListSelect->setColumns({QStringLiteral("DatabaseName"), QStringLiteral("Source"),
                                      QStringLiteral("SynchroDate"), QStringLiteral("DatabaseGUID")});
    m_cards = new TZentaroSynchroCards(tvSynchroDatabases, dsDatabaseListSelect, TZentaroSynchroCards::Lines::Cloud);

    connect(btnSaveExit, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloudDatabase::btnSaveExitClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloudDatabase::btnCancelClick);
    connect(tvSynchroDatabases, &GridView::rowActivated, this,
            &TfrmZentaroSynchroDataWithCloudDatabase::tvSynchroDatabasesDblClick);
    // Hidden until the fill has found at least one choice.
    btnSaveExit->hide();
}

TfrmZentaroSynchroDataWithCloudDatabase::~TfrmZentaroSynchroDataWithCloudDatabase() = default;

void TfrmZentaroSynchroDataWithCloudDatabase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        m_cards->retranslate();
        // Before the first show there are no hints to renew; showEvent sets them then with the
        // current texts.
        if (m_shown)
            SetControlHints(this);
    }
    QDialog::changeEvent(event);
}

void TfrmZentaroSynchroDataWithCloudDatabase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once. Only the first show fills the list, so a later one
    // keeps the rows and the current choice.
    if (m_shown)
        return;
    m_shown = true;
    SetControlHints(this);
    QTimer::singleShot(1, this, &TfrmZentaroSynchroDataWithCloudDatabase::FillDatabaseChoices);
}

void TfrmZentaroSynchroDataWithCloudDatabase::FillDatabaseChoices()
{
    // Emptying first makes a repeated call rebuild the list instead of doubling it. Without a
    // wizard or an active cloud list it stays empty.
    cdsDatabaseListSelect->emptyDataSet();
    TfrmZentaroSynchroDataWithCloud* wizard = FfrmZentaroSynchroDataWithCloud;
    if (wizard && wizard->cdsDatabaseList->active()) {
        Query& paired = *wizard->tabSyncDatabase;
        QString edited;
        QSet<QString> pairedGuids;
        if (paired.active()) {
            // This reads the current row of tabSyncDatabase, so the pairing being edited must be
            // the current one there.
            if (FFormType == 2 && paired.recordCount() > 0)
                edited = TrimText(paired.fieldByName(QStringLiteral("DATABASE_UNIQUE_GUID")).asString());
            const int column = paired.fieldIndex(QStringLiteral("DATABASE_UNIQUE_GUID"));
            for (int r = 0; r < paired.recordCount(); ++r)
                pairedGuids.insert(TrimText(paired.valueAt(r, column).toString()));
        }
        MemDataSet& cloud = *wizard->cdsDatabaseList;
        // Needs the matching enableControls below, so the loop must not be left by a return.
        cdsDatabaseListSelect->disableControls();
        for (int r = 0; r < cloud.recordCount(); ++r) {
            const auto value = [&](const char* AField) {
                return cloud.valueAt(r, cloud.fieldIndex(QString::fromLatin1(AField)));
            };
            const QString guid = TrimText(value("DatabaseGUID").toString());
            // Example: A and B are paired and the cloud holds A, B and C. Adding offers only C;
            // editing the pairing with A offers A and C.
            if (pairedGuids.contains(guid) && !(FFormType == 2 && guid == edited))
                continue;
            cdsDatabaseListSelect->appendRecord(
                {value("DatabaseName"), value("DatabaseGUID"), value("SynchroDate"), value("Source")});
        }
        cdsDatabaseListSelect->first();
        cdsDatabaseListSelect->enableControls();
    }
    btnSaveExit->setVisible(cdsDatabaseListSelect->recordCount() > 0);
    // Makes a card current at once, so saving without a click still yields a defined row.
    if (cdsDatabaseListSelect->recordCount() > 0)
        tvSynchroDatabases->setCurrentRow(0);
}

void TfrmZentaroSynchroDataWithCloudDatabase::btnSaveExitClick()
{
    if (cdsDatabaseListSelect->recordCount() > 0)
        accept();
}

void TfrmZentaroSynchroDataWithCloudDatabase::btnCancelClick()
{
    reject();
}

void TfrmZentaroSynchroDataWithCloudDatabase::tvSynchroDatabasesDblClick()
{
    // A double click accepts just as the button does, hence the same check against an empty list.
    if (cdsDatabaseListSelect->recordCount() > 0)
        accept();
}
