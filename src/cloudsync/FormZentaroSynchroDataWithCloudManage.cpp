/*
 * Lists the databases found in the user's cloud account and deletes the selected one there. The
 * first show starts a timer that lets m_connect connect; m_connect is given LoadCloudFileList as a
 * callback and steers the label, the page and two buttons through its signals. Two data sets work
 * together, linked by DatabaseGUID: cdsDatabaseList feeds the cards, and cdsFileList supplies the
 * path needed for deleting. A deletion is carried out in the cloud first, and the local rows go
 * only after it has reported success.
 */
#include "cloudsync/FormZentaroSynchroDataWithCloudManage.h"

#include "cloudsync/ZentaroDropBoxConnect.h"
#include "cloudsync/ZentaroManageClouds.h"
#include "cloudsync/ZentaroSynchroCards.h"
#include "data/ZentaroSynchroFile.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/GridView.h"
#include "ui_FormZentaroSynchroDataWithCloudManage.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

TfrmZentaroSynchroDataWithCloudManage::TfrmZentaroSynchroDataWithCloudManage(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmZentaroSynchroDataWithCloudManage>())
{
    ui->setupUi(this);
    pcManage = ui->pcManage;
    tsConnecting = ui->tsConnecting;
    tsDatabase = ui->tsDatabase;
    labPage11 = ui->labPage11;
    btnConnectToDropBox = ui->btnConnectToDropBox;
    tvSynchroDatabases = ui->tvSynchroDatabases;
    acnDatabaseDelete = ui->acnDatabaseDelete;
    btnDatabaseDelete = ui->btnDatabaseDelete;
    btnClose = ui->btnClose;
    btnChangeAccount = ui->btnChangeAccount;

    cdsFileList = new MemDataSet(this);
    cdsFileList->setObjectName(QStringLiteral("cdsFileList"));
    cdsDatabaseList = new MemDataSet(this);
    cdsDatabaseList->setObjectName(QStringLiteral("cdsDatabaseList"));

    // Owned by the dialog, as the callback and the connections below capture this and must not
    // outlive it.
    m_connect = new TZentaroDropBoxConnect(TZentaroDropBoxConnect::Owner::Manager, this);
    m_connect->LoadCloudFileList = [this] { return LoadCloudFileList(); };
    connect(m_connect, &TZentaroDropBoxConnect::labelTextChanged, this, [this](const QString& AText) {
        labPage11->setText(AText);
    });
    connect(m_connect, &TZentaroDropBoxConnect::pageRequested, this, [this](TZentaroDropBoxConnect::Page APage) {
        // Every page other than Connecting leads to the database page.
        pcManage->setCurrentWidget(APage == TZentaroDropBoxConnect::Page::Connecting ? tsConnecting : tsDatabase);
    });
    connect(m_connect, &TZentaroDropBoxConnect::buttonsChanged, this, [this](bool AConnect, bool AChangeAccount) {
        btnConnectToDropBox->setVisible(AConnect);
        btnChangeAccount->setVisible(AChangeAccount);
    });

    connect(acnDatabaseDelete, &QAction::triggered, this, &TfrmZentaroSynchroDataWithCloudManage::acnDatabaseDeleteExecute);
    // The button takes its enabled state from the action, so enableActions needs to set only the
    // action.
    btnDatabaseDelete->setDefaultAction(acnDatabaseDelete);
    connect(btnConnectToDropBox, &QPushButton::clicked, m_connect, &TZentaroDropBoxConnect::btnConnectToDropBoxClick);
    connect(btnChangeAccount, &QPushButton::clicked, m_connect, &TZentaroDropBoxConnect::btnChangeAccountClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloudManage::btnCloseClick);

    dsDatabaseList = new DataSetModel(cdsDatabaseList, this);
    dsDatabaseList->setObjectName(QStringLiteral("dsDatabaseList"));
    dsDatabaseList->setReadOnly(true);
    CreateCloudFileLists(*cdsFileList, *cdsDatabaseList);
    dsDatabaseList->setColumns({QStringLiteral("DatabaseName"), QStringLiteral("Source"), QStringLiteral("SynchroDate"),
                                QStringLiteral("DatabaseGUID")});
    m_cards = new TZentaroSynchroCards(tvSynchroDatabases, dsDatabaseList, TZentaroSynchroCards::Lines::Cloud);
    // Whether deleting is possible depends on the row count, so each model change that can alter
    // it checks the action again.
    connect(dsDatabaseList, &QAbstractItemModel::modelReset, this, [this] { enableActions(); });
    connect(dsDatabaseList, &QAbstractItemModel::rowsRemoved, this, [this] { enableActions(); });
    connect(dsDatabaseList, &QAbstractItemModel::rowsInserted, this, [this] { enableActions(); });

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    tmrShow->setSingleShot(true);
    tmrShow->setInterval(100);
    connect(tmrShow, &QTimer::timeout, this, [this] { m_connect->ConnectToDropBox(false); });

    // Comes last because it uses the widgets, the action and cdsDatabaseList assigned above.
    InitManageForm();
}

TfrmZentaroSynchroDataWithCloudManage::~TfrmZentaroSynchroDataWithCloudManage() = default;

QString TfrmZentaroSynchroDataWithCloudManage::TextDeleteFailed()
{
    return tr("The database could not be deleted from the cloud. Please try again later.");
}

void TfrmZentaroSynchroDataWithCloudManage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        m_cards->retranslate();
    }
    QDialog::changeEvent(event);
}

void TfrmZentaroSynchroDataWithCloudManage::InitManageForm()
{
    pcManage->setCurrentWidget(tsConnecting);
    btnConnectToDropBox->hide();
    btnChangeAccount->hide();
    labPage11->setText(tr("Connecting to DropBox. Please wait . . ."));
    enableActions();
}

void TfrmZentaroSynchroDataWithCloudManage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show connects; showing the dialog again keeps the listing it has.
    if (m_shown)
        return;
    m_shown = true;
    tmrShow->start();
}

bool TfrmZentaroSynchroDataWithCloudManage::LoadCloudFileList()
{
    // The leading :: selects the free function; without it the name would find this method, which
    // takes no arguments. The callback moves the connection to its "not connected" state.
    return ::LoadCloudFileList(*cdsFileList, *cdsDatabaseList, QString(),
                               [this] { m_connect->ShowDropBoxNotConnected(); });
}

void TfrmZentaroSynchroDataWithCloudManage::enableActions()
{
    acnDatabaseDelete->setEnabled(cdsDatabaseList->active() && cdsDatabaseList->recordCount() > 0);
}

void TfrmZentaroSynchroDataWithCloudManage::acnDatabaseDeleteExecute()
{
    if (!cdsDatabaseList->active() || cdsDatabaseList->recordCount() == 0)
        return;
    // No is the default button, and any answer other than Yes ends here with nothing changed.
    if (MessageDlg(tr("By deleting the selected database you will delete all the data in the cloud. Are you sure you "
                      "want to proceed?"),
                   TMsgDlgType::mtInformation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo)
        != TMsgDlgBtn::mbYes)
        return;
    // Kept as a copy because the row it comes from is deleted before the file rows are compared
    // with it.
    const QString guid = cdsDatabaseList->fieldByName(QStringLiteral("DatabaseGUID")).asString();
    QString folder;
    const int guidColumn = cdsFileList->fieldIndex(QStringLiteral("DatabaseGUID"));
    const int pathColumn = cdsFileList->fieldIndex(QStringLiteral("FilePath"));
    // Takes the path of the first file row with this GUID whose path is not empty. If there is
    // none, folder stays empty and the check below refuses the deletion.
    for (int r = 0; r < cdsFileList->recordCount() && folder.isEmpty(); ++r)
        if (cdsFileList->valueAt(r, guidColumn).toString() == guid)
            folder = cdsFileList->valueAt(r, pathColumn).toString();
    // Only a database folder directly below the synchronisation folder is ever deleted.
    const QString root = QLatin1String(CloudSynchroRootFolder) + QLatin1Char('/');
    // The slash at the end of root is part of the test. With a root of "R/", "R/A" passes, while
    // "R/A/B" lies too deep and "Rx/A" is a different folder.
    if (folder.isEmpty() || !folder.startsWith(root) || folder.mid(root.size()).contains(QLatin1Char('/'))) {
        ShowWarning(TextDeleteFailed());
        return;
    }
    QString status;
    {
        // The inner block ends the hourglass before a message can appear. An exception is turned
        // into an error status, so it takes the same path as a failure reported by the cloud.
        THourglass hourglass;
        try {
            status = DropBoxDeletePath(folder);
        } catch (const std::exception&) {
            status = QLatin1String(CloudStatusError);
        }
    }
    // An invalid token is a matter of the connection, so the user gets the connect state instead
    // of the failure message. Both lists stay as they were.
    if (status == QLatin1String(CloudStatusInvalidToken)) {
        m_connect->ShowDropBoxNotConnected();
        return;
    }
    if (status != QLatin1String(CloudStatusOk)) {
        ShowWarning(TextDeleteFailed());
        return;
    }
    // Removes the current row, which is still the one the GUID was read from.
    cdsDatabaseList->deleteRecord();
    // Record numbers start at 1, and the loop runs backwards because a deletion moves the later
    // rows up. If rows 2 and 3 match, counting upwards would delete 2, find the old 3 in its place
    // and step past it; downwards, 3 goes first and 2 keeps its number.
    for (int r = cdsFileList->recordCount(); r >= 1; --r) {
        cdsFileList->setRecNo(r);
        if (cdsFileList->fieldByName(QStringLiteral("DatabaseGUID")).asString() == guid)
            cdsFileList->deleteRecord();
    }
    enableActions();
}

void TfrmZentaroSynchroDataWithCloudManage::btnCloseClick()
{
    // Closing always ends as rejected, so the dialog's result does not tell a caller whether
    // something was deleted.
    reject();
}
