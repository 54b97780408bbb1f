/*
 * Keeps three combo boxes filled with the same database paths and turns a choice in them into a
 * call of Open, after asking Downloading. The ribbon's picker exists from construction; the status
 * bar's and the backstage's are null until addToStatusBar() and setBackstage() have run, and the
 * refill skips them until then. Entry 0 is taken to be the open database throughout, so the order
 * made by FillDatabaseLists() matters to the other methods.
 */
#include "shell/ZentaroMainDatabasePickers.h"

#include "ui_ZentaroRibbonDatabasePicker.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroKnownDatabases.h"
#include "framework/HvxFunctionsUi.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/ScrollbarMode.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

TZentaroMainDatabasePickers::TZentaroMainDatabasePickers(QObject* AParent)
    : QObject(AParent), m_ribbonUi(new Ui::TZentaroRibbonDatabasePicker), m_ribbonBox(new QWidget)
{
    m_ribbonUi->setupUi(m_ribbonBox);
    // activated comes only from the user's choice, not from setCurrentIndex(), so refilling or
    // resetting a picker cannot open a database.
    connect(m_ribbonUi->cbDatabaseList, &QComboBox::activated, this,
            [this] { DatabasePickerChosen(m_ribbonUi->cbDatabaseList); });
}

TZentaroMainDatabasePickers::~TZentaroMainDatabasePickers()
{
    delete m_ribbonUi;
}

QComboBox* TZentaroMainDatabasePickers::ribbonPicker() const
{
    return m_ribbonUi->cbDatabaseList;
}

QLabel* TZentaroMainDatabasePickers::ribbonDatabaseId() const
{
    return m_ribbonUi->labRibbonDatabaseID;
}

void TZentaroMainDatabasePickers::addToStatusBar(QStatusBar* ABar)
{
    // The caption has no text yet; retranslate() sets it, so that must run after this method.
    m_statusBarCaption = new QLabel;
    m_statusBarCaption->setObjectName(QStringLiteral("labCurrentDatabase"));
    m_statusBarPicker = new QComboBox;
    m_statusBarPicker->setObjectName(QStringLiteral("cbDatabaseListBottom"));
    m_statusBarPicker->setEditable(false);
    m_statusBarPicker->setMaxVisibleItems(12);
    m_statusBarPicker->setMinimumWidth(320);
    // With this policy the width does not follow the longest entry, which could be a long path;
    // the minimum width above sets it instead.
    m_statusBarPicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ABar->addPermanentWidget(m_statusBarCaption);
    ABar->addPermanentWidget(m_statusBarPicker);
    connect(m_statusBarPicker, &QComboBox::activated, this, [this] { DatabasePickerChosen(m_statusBarPicker); });
}

void TZentaroMainDatabasePickers::setBackstage(QComboBox* APicker, QPushButton* AOpen, QLabel* AName, QLabel* APath,
                                               QLabel* AID)
{
    // The widgets are borrowed from the backstage, not owned. They show data only from the next
    // FillDatabaseLists() on.
    m_backstagePicker = APicker;
    m_databaseName = AName;
    m_databasePath = APath;
    m_databaseId = AID;
    AOpen->setEnabled(true);
    // This picker has no activated connection: choosing an entry here only selects it, and the
    // button opens it. An unset Downloading counts as no download running.
    connect(AOpen, &QPushButton::clicked, this, [this] {
        if (!Downloading || !Downloading(true))
            if (Open)
                Open(m_backstagePicker->currentData().toString());
    });
}

void TZentaroMainDatabasePickers::retranslate()
{
    m_ribbonUi->retranslateUi(m_ribbonBox);
    if (m_statusBarCaption)
        m_statusBarCaption->setText(tr("Current Database:"));
    // Comes after retranslateUi(), which can write the form's own text into the label and so drop
    // the id.
    SetRibbonDatabaseIdLabel();
}

void TZentaroMainDatabasePickers::SetRibbonDatabaseIdLabel()
{
    ribbonDatabaseId()->setText(ZentaroDatabaseOpen() ? tr("Database ID:") + QLatin1Char(' ') + DMZentaro->FDatabaseID
                                               : tr("Database ID:"));
}

void TZentaroMainDatabasePickers::FillDatabaseLists()
{
    // Each entry keeps its full path as item data: the text cannot be cut back into a path
    // when the file name holds an apostrophe.
    QStringList paths;
    QStringList candidates = KnownDatabasePaths();
    // Put in front so that the main database becomes entry 0 and its later duplicate is the one
    // dropped: main B with known A, B, C gives B, A, C.
    candidates.prepend(MainDatabaseFromList());
    for (const QString& p : candidates) {
        const QString path = p.trimmed();
        if (path.isEmpty())
            continue;
        bool listed = false;
        // Compares by SameDatabasePath() rather than by text, since one file can be written in
        // more than one way.
        for (const QString& q : paths)
            listed = listed || SameDatabasePath(q, path);
        if (!listed)
            paths << path;
    }
    for (QComboBox* combo : {ribbonPicker(), m_statusBarPicker, m_backstagePicker}) {
        if (!combo)
            continue;
        // Clearing and adding change the current index; the blocker keeps those signals from
        // anyone listening to the picker.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const QString& path : paths)
            combo->addItem(DatabaseListItem(path), path);
        combo->setCurrentIndex(paths.isEmpty() ? -1 : 0);
    }
    SetRibbonDatabaseIdLabel();
    // setBackstage() sets the three labels together, so testing one covers all of them.
    if (!m_databaseName)
        return;
    if (ZentaroDatabaseOpen()) {
        m_databaseName->setText(DMZentaro->FDatabaseName);
        m_databasePath->setText(DMZentaro->FDatabasePath);
        m_databaseId->setText(DMZentaro->FDatabaseID);
    } else {
        m_databaseName->clear();
        m_databasePath->clear();
        m_databaseId->clear();
    }
}

void TZentaroMainDatabasePickers::DatabasePickerChosen(QComboBox* APicker)
{
    if (Downloading && Downloading(true)) {
        // Back to the entry of the open database (the first one).
        const QSignalBlocker block(APicker);
        // Entry 0 is the open database by the order of FillDatabaseLists(); an empty picker gets
        // -1, no selection.
        APicker->setCurrentIndex(APicker->count() > 0 ? 0 : -1);
        return;
    }
    // Copied before Open runs, so a refill while opening cannot change it. Without a current entry
    // the path is empty, and Open must cope with that.
    const QString path = APicker->currentData().toString();
    APicker->setToolTip(APicker->currentText().trimmed());
    if (Open)
        Open(path);
}

void TZentaroMainDatabasePickers::showCurrentAsHint()
{
    ribbonPicker()->setToolTip(ribbonPicker()->currentText().trimmed());
}

void TZentaroMainDatabasePickers::SetScrollbarMode()
{
    // The mode is read once per call, so a changed setting takes effect only when this runs again.
    const ui::ScrollbarMode mode = GetScrollbarMode();
    for (QComboBox* combo : {m_backstagePicker, m_statusBarPicker})
        if (QAbstractItemView* view = combo ? combo->view() : nullptr)
            ui::applyScrollbarMode(view, mode);
}
