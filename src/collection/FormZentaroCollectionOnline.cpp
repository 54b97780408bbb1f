// The collection page's links to places outside the collection: the quick searches of the two
// marketplaces (panel panQuickOnlineSearch), the item's Colnect page, its high-quality pictures,
// the auction search and the Colnect submission windows, and the jump to another item of the
// linked series; and "Find And Replace" over many items.
//
// Every address goes through OpenUrl (framework/ZentaroOpenUrl.h); the windows of the online
// catalog folder are reached through framework/ZentaroWindowOpeners.h and stay disabled while
// they are not installed.

#include "collection/FormZentaroCollection.h"

#include "collection/FormZentaroCollectionFindAndReplace.h"
#include "collection/ZentaroCollectionBottomPane.h"
#include "collection/ZentaroCollectionDetailsPane.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemPictures.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroAuctionSearch.h"
#include "framework/ZentaroWindowOpeners.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroPictureViewers.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The key column looked up by several methods here: the collection list, the linked series, the
// country table and the status list are each searched or read by it.
const QString kID = QStringLiteral("ID");

// The panel's heights, open and closed.
constexpr int kQuickSearchOpenHeight = 89;
// Leaves room for little more than the head row with its 16-pixel arrow button, so the closed
// panel can still be opened again.
constexpr int kQuickSearchClosedHeight = 20;

// Returns an empty text alike for a missing column, a null and a value of blanks only, so callers
// need just isEmpty() to learn that there is nothing to use. It reads the current row and needs a
// data set that has one; callers test active() and isEmpty() first where that is in doubt.
QString rowText(const DataSet& ARow, const char* AColumn)
{
    const Field* f = ARow.findField(QString::fromLatin1(AColumn));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// Runs a modal window with the main window's FShowModalActive set around it.
struct ShowModalScope
{
    // The flag is tied to the object's lifetime, so the early returns and exceptions of a handler
    // clear it too. The object must have a name: an unnamed temporary would end, and clear the
    // flag, before the window opens.
    ShowModalScope()
    {
        if (TZentaroPageHost* host = ZentaroPageHost())
            host->SetShowModalActive(true);
    }
    // The host is looked up afresh instead of being kept from the constructor, so a host that has
    // gone in the meantime is skipped.
    ~ShowModalScope()
    {
        if (TZentaroPageHost* host = ZentaroPageHost())
            host->SetShowModalActive(false);
    }
};

} // namespace

// A replaceable function instead of a direct exec(), so that the window can be driven without a
// user. Its result is not used by acnFindAndReplaceExecute, which goes by the window's
// FbDataSetRefresh.
std::function<int(QDialog&)> TfrmZentaroCollection::ExecFindAndReplaceDialog = [](QDialog& ADialog) {
    return ADialog.exec();
};

// Builds the actions first, because the menu and the buttons below take them. It needs
// panRightDetail, the details pane and tsSeries to exist already, and leaves almost all texts
// blank for retranslateOnlineControls, which must run afterwards.
void TfrmZentaroCollection::createOnlineControls()
{
    // Takes the member pointer by reference, so the member is already set when the next statement
    // connects it. Adding the action to the page is what lets its shortcut work there without a
    // menu or button showing it.
    auto action = [this](QAction*& a, const char* name, const QString& symbol, const QColor& colour) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(CollectionSymbolIcon(symbol, colour));
        addAction(a);
    };
    const QColor blue(0x2b, 0x6c, 0xb0), green(0x2f, 0x8f, 0x4e), orange(0xd9, 0x7a, 0x1c);
    action(acnFindAndReplace, "acnFindAndReplace", QStringLiteral("\u21C4"), orange);
    connect(acnFindAndReplace, &QAction::triggered, this, &TfrmZentaroCollection::acnFindAndReplaceExecute);
    action(acnAuctions, "acnAuctions", QStringLiteral("\u2696"), orange);
    acnAuctions->setEnabled(ZentaroWindowInstalled(TZentaroWindow::OnlineAuctions));
    connect(acnAuctions, &QAction::triggered, this, &TfrmZentaroCollection::acnAuctionsExecute);
    action(acnGoToColnect, "acnGoToColnect", QStringLiteral("C"), blue);
    acnGoToColnect->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    // Limits the shortcut to moments when the focus is on this page or a child of it, so it does
    // not fire from other parts of the main window.
    acnGoToColnect->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Disabled until SetColnectControls finds a row with a UNIQUE_NUMBER; before the first load
    // there is nothing to open.
    acnGoToColnect->setEnabled(false);
    connect(acnGoToColnect, &QAction::triggered, this, &TfrmZentaroCollection::acnGoToColnectExecute);
    action(acnColnectDataSend, "acnColnectDataSend", QStringLiteral("\u21EA"), blue);
    acnColnectDataSend->setEnabled(ZentaroWindowInstalled(TZentaroWindow::ColnectSubmit));
    connect(acnColnectDataSend, &QAction::triggered, this, &TfrmZentaroCollection::acnColnectDataSendExecute);
    action(acnGotoLinkedCoin, "acnGotoLinkedCoin", QStringLiteral("\u279C"), green);
    connect(acnGotoLinkedCoin, &QAction::triggered, this, &TfrmZentaroCollection::acnGotoLinkedCoinExecute);
    QAction** modes[] = {&acnQuickOnlineSearchPar1, &acnQuickOnlineSearchPar2, &acnQuickOnlineSearchPar3,
                         &acnQuickOnlineSearchPar4};
    for (int mode = 1; mode <= 4; ++mode) {
        // A reference to the member itself, reached through the array of addresses: mode 1 fills
        // acnQuickOnlineSearchPar1 from index 0, mode 4 fills acnQuickOnlineSearchPar4 from index
        // 3.
        QAction*& a = *modes[mode - 1];
        a = new QAction(this);
        a->setObjectName(QStringLiteral("acnQuickOnlineSearchPar%1").arg(mode));
        // The mode is captured by value; a reference would point to a loop variable that is gone
        // when the user chooses an entry.
        connect(a, &QAction::triggered, this, [this, mode] { acnQuickOnlineSearchParExecute(mode); });
    }

    // The quick-search panel at the bottom of the right pane.
    panQuickOnlineSearch = new QFrame(panRightDetail);
    panQuickOnlineSearch->setObjectName(QStringLiteral("panQuickOnlineSearch"));
    panQuickOnlineSearch->setFrameShape(QFrame::StyledPanel);
    panQuickOnlineSearch->setFixedHeight(kQuickSearchOpenHeight);
    auto* panel = new QVBoxLayout(panQuickOnlineSearch);
    panel->setContentsMargins(4, 1, 4, 4);
    panel->setSpacing(4);
    auto* head = new QHBoxLayout;
    labQuickOnlineSearch = new QLabel(panQuickOnlineSearch);
    labQuickOnlineSearch->setObjectName(QStringLiteral("labQuickOnlineSearch"));
    imgbtnQuickOnlineSearch = new QToolButton(panQuickOnlineSearch);
    imgbtnQuickOnlineSearch->setObjectName(QStringLiteral("imgbtnQuickOnlineSearch"));
    imgbtnQuickOnlineSearch->setAutoRaise(true);
    imgbtnQuickOnlineSearch->setFixedSize(18, 16);
    imgbtnQuickOnlineSearch->setArrowType(Qt::DownArrow);
    // Tag keeps the panel's state: 0 for open, 1 for closed. It must agree with the height and the
    // arrow set here, since the handler decides by Tag alone.
    imgbtnQuickOnlineSearch->setProperty("Tag", 0);
    connect(imgbtnQuickOnlineSearch, &QToolButton::pressed, this, &TfrmZentaroCollection::imgbtnQuickOnlineSearchMouseDown);
    head->addWidget(labQuickOnlineSearch, 1);
    head->addWidget(imgbtnQuickOnlineSearch);
    panel->addLayout(head);

    bpmQuickOnlineSearch = new QMenu(this);
    bpmQuickOnlineSearch->setObjectName(QStringLiteral("bpmQuickOnlineSearch"));
    // The heading's action is kept because its text is set, and changed with the language, in
    // retranslateOnlineControls.
    bpmQuickOnlineSearchHeading = bpmQuickOnlineSearch->addSection(QString());
    // Mode 2 leads the menu, the same mode that a plain click on a marketplace button uses; the
    // others follow in number order.
    for (QAction* a : {acnQuickOnlineSearchPar2, acnQuickOnlineSearchPar1, acnQuickOnlineSearchPar3,
                       acnQuickOnlineSearchPar4})
        bpmQuickOnlineSearch->addAction(a);
    // The button whose drop-down opened the menu holds the focus while it is open, so that the
    // menu's choice knows its marketplace.
    connect(bpmQuickOnlineSearch, &QMenu::aboutToShow, this, [this] {
        // The buttons are created further down. That is fine because the members are read when the
        // menu opens, not when this is connected.
        for (QToolButton* b : {btnQuickOnlineSearcheBay, btnQuickOnlineSearchDelcampe})
            if (b->isDown())
                b->setFocus(Qt::OtherFocusReason);
    });

    auto* buttons = new QHBoxLayout;
    // The tag carries the site number used throughout: 1 Colnect, 3 Delcampe, 4 eBay. The click
    // handlers below and QuickOnlineSearchFocusedSite write the same numbers out, so a change has
    // to be made in all of them.
    auto button = [&](QToolButton*& b, const char* name, int tag, bool withMenu) {
        b = new QToolButton(panQuickOnlineSearch);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("Tag", tag);
        // Tool buttons by default take the focus from the Tab key only. With StrongFocus a click
        // gives it too, which QuickOnlineSearchFocusedSite depends on.
        b->setFocusPolicy(Qt::StrongFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(26);
        if (withMenu) {
            b->setMenu(bpmQuickOnlineSearch);
            // Splits the button: the arrow opens the menu, while the main part still emits
            // clicked() and searches at once.
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
    };
    button(btnQuickOnlineSearcheBay, "btnQuickOnlineSearcheBay", 4, true);
    button(btnQuickOnlineSearchDelcampe, "btnQuickOnlineSearchDelcampe", 3, true);
    button(btnQuickOnlineSearchColnect, "btnQuickOnlineSearchColnect", 1, false);
    btnQuickOnlineSearchColnect->setEnabled(false);
    panel->addLayout(buttons);
    panel->addStretch();
    connect(btnQuickOnlineSearcheBay, &QToolButton::clicked, this, [this] { QuickOnlineSearch(4, 2); });
    connect(btnQuickOnlineSearchDelcampe, &QToolButton::clicked, this, [this] { QuickOnlineSearch(3, 2); });
    connect(btnQuickOnlineSearchColnect, &QToolButton::clicked, this, [this] {
        // Goes through the action, so the button and the shortcut share one handler and one
        // enabled state.
        if (acnGoToColnect->isEnabled())
            acnGoToColnect->trigger();
    });
    // Appended last, which puts the panel below whatever the pane's layout already holds.
    if (auto* box = qobject_cast<QBoxLayout*>(panRightDetail->layout()))
        box->addWidget(panQuickOnlineSearch);

    // "HQ" beside the main pictures: shown only for an item the catalog knows.
    btnImageHQ = new QToolButton(FDetailsPane->panPicture);
    btnImageHQ->setObjectName(QStringLiteral("btnImageHQ"));
    btnImageHQ->setText(QStringLiteral("HQ"));
    btnImageHQ->setAutoRaise(true);
    btnImageHQ->setVisible(false);
    connect(btnImageHQ, &QToolButton::clicked, this, &TfrmZentaroCollection::btnImageHQClick);
    if (auto* box = qobject_cast<QBoxLayout*>(FDetailsPane->panPicture->layout()))
        box->addWidget(btnImageHQ, 0, Qt::AlignRight);

    // "Go to Coin" on the tab of the linked series.
    btnGotoLinkedCoin = new QToolButton(tsSeries);
    btnGotoLinkedCoin->setObjectName(QStringLiteral("btnGotoLinkedCoin"));
    // The button takes text, icon, tooltip and enabled state from the action and follows its
    // changes, so retranslateOnlineControls need not touch the button.
    btnGotoLinkedCoin->setDefaultAction(acnGotoLinkedCoin);
    btnGotoLinkedCoin->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Adds a row below the existing ones across the full width: in a grid of 3 rows and 2 columns
    // the button goes to row index 3 and spans 2 columns.
    if (auto* grid = qobject_cast<QGridLayout*>(tsSeries->layout()))
        grid->addWidget(btnGotoLinkedCoin, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    else if (auto* box = qobject_cast<QBoxLayout*>(tsSeries->layout()))
        box->addWidget(btnGotoLinkedCoin, 0, Qt::AlignLeft);

    // Each load of the main list may change the current item, so the Colnect controls are judged
    // again after it.
    connect(this, &TfrmZentaroCollection::MainListLoaded, this, &TfrmZentaroCollection::SetColnectControls);
}

// May run again after a language change, but not before createOnlineControls, because it uses the
// actions and buttons without testing them.
void TfrmZentaroCollection::retranslateOnlineControls()
{
    struct Text
    {
        QAction* action;
        const char* text;
    };
    // QT_TR_NOOP only marks the literals for the translation tools; the translation itself happens
    // in tr() in the loop. A text without the mark would not be collected and would stay English.
    const Text texts[] = {
        {acnFindAndReplace, QT_TR_NOOP("Find And Replace")},
        {acnAuctions, QT_TR_NOOP("Auctions")},
        {acnGoToColnect, QT_TR_NOOP("Go to Colnect")},
        {acnColnectDataSend, QT_TR_NOOP("Submit to Colnect")},
        {acnGotoLinkedCoin, QT_TR_NOOP("Go to Coin")},
        {acnQuickOnlineSearchPar1, QT_TR_NOOP("Country + Series + Year of Issue")},
        {acnQuickOnlineSearchPar2, QT_TR_NOOP("Country + Year of Issue")},
        {acnQuickOnlineSearchPar3, QT_TR_NOOP("Country + World Coins No.")},
        {acnQuickOnlineSearchPar4, QT_TR_NOOP("Series + Year of Issue")},
    };
    for (const Text& t : texts) {
        t.action->setText(tr(t.text));
        t.action->setToolTip(tr(t.text));
    }
    labQuickOnlineSearch->setText(tr("Quick online search"));
    bpmQuickOnlineSearchHeading->setText(tr("Search by"));
    // The three site names are proper names and stay out of translation.
    btnQuickOnlineSearcheBay->setText(QStringLiteral("eBay"));
    btnQuickOnlineSearchDelcampe->setText(QStringLiteral("Delcampe"));
    btnQuickOnlineSearchColnect->setText(QStringLiteral("Colnect"));
    btnImageHQ->setToolTip(tr("High-quality pictures"));
}

// One condition drives all three controls: the list is open, has a row, and that row has a
// UNIQUE_NUMBER. The tests run in this order, so no field is read from a closed or empty list.
void TfrmZentaroCollection::SetColnectControls()
{
    // A null action stands for controls not created yet, which allows an early call.
    if (!acnGoToColnect)
        return;
    const Query& list = *tabCollectionList;
    const bool known = list.active() && !list.isEmpty() && !rowText(list, "UNIQUE_NUMBER").isEmpty();
    acnGoToColnect->setEnabled(known);
    btnQuickOnlineSearchColnect->setEnabled(known);
    btnImageHQ->setVisible(known);
}

// Toggles between the two heights. From Tag 0 the panel shrinks from 89 to 20 pixels, Tag becomes
// 1 and the arrow points up; the next press reverses all three. It is connected to pressed(), so
// it acts on the way down, not on release.
void TfrmZentaroCollection::imgbtnQuickOnlineSearchMouseDown()
{
    const int tag = imgbtnQuickOnlineSearch->property("Tag").toInt();
    if (tag == 0) {
        panQuickOnlineSearch->setFixedHeight(kQuickSearchClosedHeight);
        imgbtnQuickOnlineSearch->setProperty("Tag", 1);
        imgbtnQuickOnlineSearch->setArrowType(Qt::UpArrow);
    } else if (tag == 1) {
        panQuickOnlineSearch->setFixedHeight(kQuickSearchOpenHeight);
        imgbtnQuickOnlineSearch->setProperty("Tag", 0);
        imgbtnQuickOnlineSearch->setArrowType(Qt::DownArrow);
    }
}

// Tells a menu choice which marketplace it belongs to, since both buttons share one menu. It
// returns 0 when none of the three has the focus, and QuickOnlineSearch ignores 0 as well as 1.
int TfrmZentaroCollection::QuickOnlineSearchFocusedSite() const
{
    if (btnQuickOnlineSearchColnect->hasFocus())
        return 1;
    if (btnQuickOnlineSearchDelcampe->hasFocus())
        return 3;
    if (btnQuickOnlineSearcheBay->hasFocus())
        return 4;
    return 0;
}

void TfrmZentaroCollection::acnQuickOnlineSearchParExecute(int AMode)
{
    QuickOnlineSearch(QuickOnlineSearchFocusedSite(), AMode);
}

// Builds the search words from the list's current row. The result is empty without a row, for a
// mode outside 1 to 4, or when all chosen columns are blank; the caller then opens nothing.
QString TfrmZentaroCollection::QuickOnlineSearchPhrase(int ASite, int AMode) const
{
    const Query& list = *tabCollectionList;
    if (!list.active() || list.isEmpty())
        return {};
    QString country = rowText(list, "COU_NAME");
    // Delcampe searches in English: a system country goes by its English name when the program
    // speaks another language; a country of the user's own keeps its name.
    const bool english = Settings->ApplicationLanguage <= 1;
    if (ASite == 3 && !english && DMZentaroList && DMZentaroList->tabCountrySys) {
        const QString countryId = rowText(list, "COU_ID");
        if (!countryId.isEmpty()) {
            Query& system = *DMZentaroList->tabCountrySys;
            // The country table is opened on first need. If that fails, the second test of
            // active() skips the lookup and the list's own country name is used.
            if (!system.active())
                RunCommand([] { DMZentaroList->SetDataSetCountrySys(true); });
            if (system.active()) {
                // A country without a match or with a blank NAME_EN leaves the name from the list
                // in place.
                const QVariant name = system.lookup(kID, QVariant(countryId.toLongLong()), QStringLiteral("NAME_EN"));
                if (!name.isNull() && !name.toString().trimmed().isEmpty())
                    country = name.toString().trimmed();
            }
        }
    }
    const QString series = rowText(list, "SERIES");
    const QString year = rowText(list, "ISSUED_YEAR");
    QStringList parts;
    switch (AMode) {
    case 1: parts = {country, series, year}; break;
    case 2: parts = {country, year}; break;
    case 3: parts = {country, rowText(list, "WORLD_COINS_NUMBER")}; break;
    case 4: parts = {series, year}; break;
    default: return {};
    }
    // Drops blank parts so that no double spaces arise: mode 1 with "France", no series and "1965"
    // gives "France 1965". A null and an empty QString compare equal, so both kinds go.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' ')).trimmed();
}

// Sites other than 3 and 4 end here; Colnect has no phrase search and is reached by item number
// through acnGoToColnectExecute.
void TfrmZentaroCollection::QuickOnlineSearch(int ASite, int AMode)
{
    if (ASite != 3 && ASite != 4)
        return;
    const QString phrase = QuickOnlineSearchPhrase(ASite, AMode);
    if (phrase.isEmpty())
        return;
    const QUrl url = ASite == 3 ? DelcampeSearchUrl(phrase) : EbaySearchUrl(phrase);
    if (url.isValid() && !url.isEmpty())
        OpenUrl(url);
}

void TfrmZentaroCollection::acnGoToColnectExecute()
{
    const Query& list = *tabCollectionList;
    // Read again rather than relying on the enabled state, because the current row may have
    // changed since that was set. If the number is missing, the action is disabled and nothing
    // opens.
    const QString number = list.active() && !list.isEmpty() ? rowText(list, "UNIQUE_NUMBER") : QString();
    if (number.isEmpty()) {
        acnGoToColnect->setEnabled(false);
        return;
    }
    // The number is percent-encoded so that a character with a meaning in addresses stays part of
    // it: "12/3" becomes "12%2F3" and does not add a path level.
    const QString address = Settings->ColnectSiteAddress.trimmed() + QStringLiteral("/en/coins/coin/")
        + QString::fromLatin1(QUrl::toPercentEncoding(number));
    // The address is already encoded, so it is parsed as such. StrictMode makes a malformed site
    // address from the settings an invalid URL, which is then not opened.
    const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
    if (url.isValid())
        OpenUrl(url);
}

void TfrmZentaroCollection::btnImageHQClick()
{
    // An id of 0 means that no item has the focus.
    const qint64 item = focusedItemId();
    if (item == 0 || !DMZentaro)
        return;
    try {
        const std::optional<TItemLargePictures> large = ReadLargePictures(*DMZentaro->FDConnection1, item);
        // An item without large pictures still opens the viewer, with two empty arrays and the
        // same caption and number.
        ShowZentaroPictureDouble(large ? large->front : QByteArray(), large ? large->back : QByteArray(),
                                 rowText(*tabCollectionList, "NAME_YEAR"), this,
                                 rowText(*tabCollectionList, "UNIQUE_NUMBER"));
    } catch (const std::exception& e) {
        // The high-quality pictures never report an error.
        qWarning("Pictures not shown: %s", e.what());
    }
}

void TfrmZentaroCollection::acnAuctionsExecute()
{
    const Query& list = *tabCollectionList;
    // The installation test is repeated here because the action's enabled state was set just once,
    // when the controls were created.
    if (!ZentaroWindowInstalled(TZentaroWindow::OnlineAuctions) || !list.active() || list.isEmpty())
        return;
    TZentaroWindowHandOver request;
    request.FCountry = rowText(list, "COU_NAME");
    request.FYear = rowText(list, "ISSUED_YEAR");
    request.FWorldCoinsNo = rowText(list, "WORLD_COINS_NUMBER");
    request.FCatalogNo = rowText(list, "CATALOG_NUMBER");
    request.FCatalog2No = rowText(list, "CATALOG_NUMBER_2");
    ShowModalScope modal;
    OpenZentaroWindow(TZentaroWindow::OnlineAuctions, this, request);
}

// Gives the ids in the order in which the rows were selected, not in list order. It returns an
// empty list when the collection list is closed or has no ID column; rows with a null id are left
// out.
QStringList TfrmZentaroCollection::SelectedItemIdTexts() const
{
    QStringList ids;
    const Query& list = *tabCollectionList;
    const int id = list.active() ? list.fieldIndex(kID) : -1;
    if (id < 0)
        return ids;
    for (int row : dbgList->selectedRowsInSelectionOrder()) {
        const QVariant v = list.valueAt(row, id);
        if (!v.isNull())
            ids << QString::number(v.toLongLong());
    }
    return ids;
}

// Counts through the statistics query, closing and reopening it so that the number reflects the
// database now and not an earlier opening. It returns 0 without an open database. Both callers
// here run it inside RunCommand, which takes care of a failing query.
int TfrmZentaroCollection::AllItemsCount()
{
    if (!DMZentaro || !DMZentaro->tabStatistics || !ZentaroDatabaseOpen())
        return 0;
    DMZentaro->tabStatistics->close();
    DMZentaro->tabStatistics->open();
    return DMZentaro->tabStatistics->isEmpty() ? 0
                                               : DMZentaro->tabStatistics->fieldByName(QStringLiteral("REC_COUNT")).asInteger();
}

void TfrmZentaroCollection::acnColnectDataSendExecute()
{
    if (!ZentaroWindowInstalled(TZentaroWindow::ColnectSubmit))
        return;
    TZentaroWindowHandOver request;
    const QStringList selected = SelectedItemIdTexts();
    // Everything that touches the database or builds SQL is gathered before the window opens; if
    // any of it fails, the window is not shown.
    bool ready = RunCommand([&] {
        request.FiSelectedItems = int(selected.size());
        request.FiAllItems = AllItemsCount();
        request.FiMainFormItems = FRecCount;
        request.FsMainFormFilter = BuildWhereClause();
        request.FsMainOrderBy = BuildOrderByClause();
    });
    if (!ready)
        return;
    // With no or one selected row the focused item is sent, so a window can be opened without
    // selecting anything first. Only from two rows on does the selection itself count. Without a
    // focused item the id list stays empty.
    if (selected.size() <= 1) {
        if (const qint64 item = focusedItemId())
            request.FstItemsIDs = {QString::number(item)};
    } else {
        request.FstItemsIDs = selected;
    }
    ShowModalScope modal;
    OpenZentaroWindow(TZentaroWindow::ColnectSubmit, this, request);
}

// Hands the window the counts, the selected ids and the current filter, runs it, and reloads only
// if it reports changes in FbDataSetRefresh. The window lives on the stack, so that field can
// still be read after it closes.
void TfrmZentaroCollection::acnFindAndReplaceExecute()
{
    if (!ZentaroDatabaseOpen())
        return;
    TfrmZentaroCollectionFindAndReplace window(this);
    ShowModalScope modal;
    const bool ready = RunCommand([&] {
        window.FiAllItems = AllItemsCount();
        window.FiMainFormItems = FRecCount;
        window.FstItemsIDs = SelectedItemIdTexts();
        window.FiSelectedItems = int(window.FstItemsIDs.size());
        // Comes before BuildWhereClause, so the clause is built after the filter state has been
        // read.
        ReadFilterState();
        window.FsMainFormFilter = BuildWhereClause();
    });
    if (!ready)
        return;
    ExecFindAndReplaceDialog(window);
    if (!window.FbDataSetRefresh)
        return;
    // The changed texts reach the value lists, the quick filters and the list.
    RefreshAfterWindowChanges();
}

// Tries the cheap way first: if the linked item is in the loaded list, moving the current row is
// enough. Otherwise it replaces the user's filters by the item's series, reloads, and looks for
// the item again.
void TfrmZentaroCollection::acnGotoLinkedCoinExecute()
{
    Query& list = *tabCollectionList;
    if (!tabSeries || !tabSeries->active() || tabSeries->isEmpty() || !list.active())
        return;
    const QVariant linked = tabSeries->fieldByName(kID).value();
    // A null link or a link to the item already shown leaves the filters and the row as they are.
    if (linked.isNull() || linked.toLongLong() == focusedItemId())
        return;
    const qint64 item = linked.toLongLong();
    // The views follow the list's current row.
    if (list.locate(kID, QVariant(item)))
        return;
    // Copied before the reset, so the text stays the same whatever the filter changes do to
    // tabSeries.
    const QString series = rowText(*tabSeries, "SERIES");
    {
        // The lists keep still while the filters change; they show the outcome once.
        const DataSet::ControlsDisabled frozen{tabFilteredBy, tabViewByStatusList};
        ResetSearch();
        dbeFilterString->setText(series);
        // The field now holds a real text, so its prompt state is switched off.
        FFilterPanel->SetFilterStringPrompt(false);
        // Remembered before the checks are cleared; the status list can still turn it to true
        // below.
        bool quickFiltered = FQuickFilterActive;
        // The status tree's row "all" unticked: a status filters.
        if (tabViewByStatusList->active()) {
            // The row with ID -1 stands for "all". CHECKED 0 there means that single statuses
            // filter the list; a missing row or a null counts as no status filter.
            const QVariant all = tabViewByStatusList->lookup(kID, QVariant(qint64(-1)), QStringLiteral("CHECKED"));
            if (all.isValid() && !all.isNull() && all.toInt() == 0)
                quickFiltered = true;
        }
        if (quickFiltered) {
            // The checks are cleared first, then the quick filters are reloaded and the status
            // checks applied. Otherwise an old quick filter could still hide the linked item.
            ClearViewByChecks();
            try {
                ReloadScope scope(*this);
                SetDataSetFilteredBy(true);
            } catch (const std::exception& e) {
                // A failed reload is reported but does not stop the jump: the status checks and
                // the series filter are still applied.
                ShowError(ExceptionMessage(e));
            }
            ApplyViewByStatusChecks();
        }
    }
    // Runs after the block, when the two tables are live again, and before the second locate,
    // which searches the list this step leaves.
    dbeFilterStringPropertiesButtonClick(0);
    // The list may be closed if the reload failed. If the item is not in the new list either, the
    // result of locate is ignored and the series stays filtered.
    if (list.active())
        list.locate(kID, QVariant(item));
}
