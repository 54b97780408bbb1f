/*
 * Shows the start page: links and database facts on the left, the newest items with their pictures
 * on the right. Loading is put off by short timers: the first showEvent leads to tmrFormShowTimer,
 * which fills everything and sets FFormShow, and later calls of FormActivate lead to
 * tmrFormActiveTimer, which renews the facts but reloads the list only for a reason. Links carry
 * their object name to RunLink, which switches the main window's group or triggers one of its
 * actions. Translatable texts are kept as closures in m_retranslate, so one pass over them sets
 * the page's language. Database reads go through DMZentaro's connection, and their exceptions are
 * caught here.
 */
#include "shell/FormZentaroHome.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseFacts.h"
#include "data/ZentaroItemPictures.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollbarMode.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroMainIcons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The newest items Home shows.
constexpr int LatestAddedCount = 25;

// Set on both rows of an entry, the name row and the picture row below it.
constexpr int IdRole = Qt::UserRole;
constexpr int NumberRole = Qt::UserRole + 1;
// Its mere presence marks a picture cell for the delegate, even if the pixmap in it is null.
constexpr int PictureRole = Qt::UserRole + 2;
// Used by the delegate's size hint and by the hint set on the picture rows; keep both on this
// value.
constexpr int PictureRowHeight = 100;

// Picture rows: each cell shows its picture scaled into the row, centred, proportions kept.
class LatestPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant picture = index.data(PictureRole);
        // Cells without the role, the name rows, are drawn the normal way. An item without a
        // picture still has a valid variant holding a null pixmap, so its cell stays blank further
        // down.
        if (!picture.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The base class does not paint these cells, so the selection has to be drawn here, as a
        // light tint under the picture.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight).lighter(170));
        const QPixmap pm = picture.value<QPixmap>();
        if (pm.isNull())
            return;
        const QRect area = option.rect.adjusted(2, 2, -2, -2);
        // Small pictures are enlarged too. A 200 x 100 picture in a 300 x 100 cell has an area of
        // 296 x 96, is scaled to 192 x 96 and starts 52 pixels into that area, with no gap above.
        const QSize size = pm.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                           size.width(), size.height());
        // The view uses the same painter for its other cells, so the changed render hint must not
        // outlive this one.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, pm);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Depends on the role and not on the pixmap, so a row keeps its height even when both
        // pictures are missing.
        if (index.data(PictureRole).isValid())
            return QSize(PictureRowHeight, PictureRowHeight);
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

QPixmap PictureOf(const QByteArray& bytes)
{
    // Empty bytes and data that cannot be decoded both give a null pixmap, which the delegate
    // leaves blank. The image format is recognised from the data.
    QPixmap pm;
    if (!bytes.isEmpty())
        pm.loadFromData(bytes);
    return pm;
}

// The pin of the navigation pane's panel: upright while the pane is pinned (expanded), tilted
// while it is collapsed.
QIcon PinIcon(bool pinned)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the middle of the 16 x 16 icon, so the rotation turns the pin about its
    // centre and the shapes can use coordinates around zero.
    p.translate(8, 8);
    if (!pinned)
        p.rotate(-60);
    const QColor colour(0x2b, 0x6c, 0xb0);
    p.setPen(QPen(colour.darker(130), 1.4));
    p.drawLine(QPointF(0, 2), QPointF(0, 7.5));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(-3, -7, 6, 7), 1.5, 1.5);
    p.drawRect(QRectF(-5, 0, 10, 2));
    return QIcon(pm);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Links

TZentaroHomeLink::TZentaroHomeLink(QWidget* parent) : QLabel(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0x15, 0x65, 0xc0));
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
}

void TZentaroHomeLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    QFont f = font();
    // The font is set only if it really changes, which spares the label a needless new layout.
    if (!f.underline()) {
        f.setUnderline(true);
        setFont(f);
    }
}

void TZentaroHomeLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    QFont f = font();
    if (f.underline()) {
        f.setUnderline(false);
        setFont(f);
    }
}

void TZentaroHomeLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Works like a button: a press that is dragged off the link and released elsewhere does
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------------------------------------
// The page

TfrmZentaroHome::TfrmZentaroHome(QWidget* owner) : THvxTDIChildForm(owner)
{
    setObjectName(QStringLiteral("frmZentaroHome"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Background and text colours are set together, so the text stays dark on white whatever the
    // desktop's colours are. Child widgets inherit them unless they set their own.
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Text, QColor(0x20, 0x20, 0x20));
    setPalette(pal);

    const auto translated = [this](QLabel* l, const char* text) {
        // Only registers the text; it appears when retranslateUi runs at the end of the
        // constructor. The closure keeps the raw label and text pointers, so the label must live
        // as long as the page and the text must be a string literal.
        m_retranslate.append([this, l, text] { l->setText(tr(text)); });
        return l;
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splHome"));
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    auto* left = new QWidget;
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(4, 0, 16, 0);
    ll->setSpacing(14);
    auto* heading = translated(new QLabel, QT_TR_NOOP("Zentaro - Quick Links"));
    heading->setObjectName(QStringLiteral("labHeading"));
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.7);
    heading->setFont(hf);
    ll->addWidget(heading);

    // A group: its picture on the left, a green heading and its lines on the right.
    const auto group = [&](const char* caption, const char* icon) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* picture = new QLabel;
        picture->setPixmap(ZentaroMainIcon(QString::fromLatin1(icon)).pixmap(32, 32));
        picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        picture->setFixedWidth(40);
        row->addWidget(picture);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(3);
        auto* title = translated(new QLabel, caption);
        QFont tf = title->font();
        tf.setBold(true);
        tf.setPointSizeF(tf.pointSizeF() * 1.15);
        title->setFont(tf);
        QPalette tp = title->palette();
        tp.setColor(QPalette::WindowText, QColor(0x2e, 0x7d, 0x32));
        title->setPalette(tp);
        lines->addWidget(title);
        row->addLayout(lines, 1);
        ll->addLayout(row);
        // The caller adds its links and facts to this layout, which already belongs to the row and
        // so to the left column.
        return lines;
    };
    QVBoxLayout* g = group(QT_TR_NOOP("Manage Collections"), "acnModuleCollection");
    // The first argument becomes the object name, and RunLink compares that name. Renaming a link
    // here means renaming it there, otherwise a click does nothing.
    g->addWidget(link("labCollectionBrowse", QT_TR_NOOP("Browse Collections")));
    g->addWidget(link("labCollectionAddSingel", QT_TR_NOOP("Add Single Record")));
    g->addWidget(link("labCollectionAddAutomatic", QT_TR_NOOP("Add Records Using Automatic Import")));
    g->addWidget(link("labCollectionSearchItems", QT_TR_NOOP("Search Records")));

    g = group(QT_TR_NOOP("Current Database"), "acnDatabaseManage");
    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(8);
    facts->setVerticalSpacing(3);
    const auto value = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Hidden until ShowDatabaseInfo has filled it, so that no empty value shows before the
        // first load.
        l->hide();
        return l;
    };
    labDatabaseName = value("labDatabaseName");
    labDatabaseSize = value("labDatabaseSize");
    labLastBackup = value("labLastBackup");
    facts->addWidget(translated(new QLabel, QT_TR_NOOP("Database Name:")), 0, 0);
    facts->addWidget(labDatabaseName, 0, 1);
    facts->addWidget(translated(new QLabel, QT_TR_NOOP("Database Size:")), 1, 0);
    facts->addWidget(labDatabaseSize, 1, 1);
    facts->addWidget(translated(new QLabel, QT_TR_NOOP("Last Backup:")), 2, 0);
    facts->addWidget(labLastBackup, 2, 1);
    facts->setColumnStretch(1, 1);
    g->addLayout(facts);
    g->addWidget(link("labDatabaseBackup", QT_TR_NOOP("Create Backup ...")));
    g->addWidget(link("labDatabaseRestore", QT_TR_NOOP("Restore Backup ...")));

    g = group(QT_TR_NOOP("Statistics"), "acnModuleStatistics");
    labStatiscticsRecordCount = new QLabel;
    labStatiscticsRecordCount->setObjectName(QStringLiteral("labStatiscticsRecordCount"));
    g->addWidget(labStatiscticsRecordCount);
    g->addWidget(link("labStatisticsBrowse", QT_TR_NOOP("More Statistics")));

    g = group(QT_TR_NOOP("Help"), "acnHelpFile");
    g->addWidget(link("labGetHelp", QT_TR_NOOP("Get Help ...")));
    g->addWidget(link("labOnlineSupport", QT_TR_NOOP("Online Support ...")));
    g->addWidget(link("labAbout", QT_TR_NOOP("About ...")));
    ll->addStretch(1);

    chkShowHomeModule = new QCheckBox;
    chkShowHomeModule->setObjectName(QStringLiteral("chkShowHomeModule"));
    // Registered by hand, because the helper above takes labels only.
    m_retranslate.append([this] { chkShowHomeModule->setText(tr("Always show this page when Zentaro is started")); });
    ll->addWidget(chkShowHomeModule);
    splitter->addWidget(left);

    // "Recently Added".
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("panLatestAdded"));
    right->setMinimumWidth(200);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* latestCaption = translated(new QLabel, QT_TR_NOOP("Recently Added"));
    latestCaption->setObjectName(QStringLiteral("labLatestAdded"));
    latestCaption->setFont(hf);
    rl->addWidget(latestCaption);
    dbgList = new QTreeWidget;
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->setColumnCount(2);
    dbgList->setHeaderHidden(true);
    dbgList->header()->setSectionResizeMode(QHeaderView::Stretch);
    dbgList->setRootIsDecorated(false);
    dbgList->setIndentation(0);
    // The user can neither open nor close entries. The picture rows are children, so they are
    // visible only because OpenLatestAdded expands them.
    dbgList->setItemsExpandable(false);
    dbgList->setExpandsOnDoubleClick(false);
    dbgList->setSortingEnabled(false);
    dbgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate; the tree as parent deletes it.
    dbgList->setItemDelegate(new LatestPictureDelegate(dbgList));
    dbgList->setFrameShape(QFrame::NoFrame);
    connect(dbgList, &QTreeWidget::itemDoubleClicked, this, [this] { ShowLatestAddedPictures(); });
    rl->addWidget(dbgList, 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({520, 480});

    // The navigation panel of the Home group: the caption and the pin of the pane.
    imgPin = PinIcon(true);
    imgUnpin = PinIcon(false);
    auto* pnlNavBar = new QWidget(this);
    pnlNavBar->setObjectName(QStringLiteral("pnlNavBar"));
    pnlNavBar->setProperty("Tag", 1);
    auto* outerNav = new QVBoxLayout(pnlNavBar);
    outerNav->setContentsMargins(6, 4, 4, 4);
    auto* nl = new QHBoxLayout;
    outerNav->addLayout(nl);
    outerNav->addStretch(1);
    auto* navCaption = translated(new QLabel, QT_TR_NOOP("Home"));
    navCaption->setObjectName(QStringLiteral("labNavBar"));
    imgbtnNavBar = new QToolButton;
    imgbtnNavBar->setObjectName(QStringLiteral("imgbtnNavBar"));
    imgbtnNavBar->setAutoRaise(true);
    imgbtnNavBar->setIcon(imgPin);
    // Reacts when the button goes down, not on release.
    connect(imgbtnNavBar, &QToolButton::pressed, this, &TfrmZentaroHome::imgbtnNavBarClick);
    nl->addWidget(navCaption, 1);
    nl->addWidget(imgbtnNavBar);
    pnlNavBar->hide();
    FNavBarControl = pnlNavBar;

    tmrFormShow = new QTimer(this);
    tmrFormShow->setObjectName(QStringLiteral("tmrFormShow"));
    // Single shot with one millisecond: showEvent returns to the event loop first, and the
    // database is read afterwards.
    tmrFormShow->setSingleShot(true);
    tmrFormShow->setInterval(1);
    connect(tmrFormShow, &QTimer::timeout, this, &TfrmZentaroHome::tmrFormShowTimer);
    tmrFormActive = new QTimer(this);
    tmrFormActive->setObjectName(QStringLiteral("tmrFormActive"));
    tmrFormActive->setSingleShot(true);
    tmrFormActive->setInterval(1);
    connect(tmrFormActive, &QTimer::timeout, this, &TfrmZentaroHome::tmrFormActiveTimer);

    // Must come after the last registration in m_retranslate, since it gives the labels their
    // first texts.
    retranslateUi();
    chkShowHomeModule->setChecked(Settings->StartHomeModule);
    FFormShow = false;
    // Remembered for comparison: tmrFormActiveTimer reloads the list when the data module has
    // another name by then.
    FDatabaseName = DMZentaro ? DMZentaro->FDatabaseName : QString();
    SetScrollbarMode();
}

TfrmZentaroHome::~TfrmZentaroHome()
{
    Settings->StartHomeModule = chkShowHomeModule->isChecked();
}

void TfrmZentaroHome::retranslateUi()
{
    setWindowTitle(tr("Home"));
    // Replays the registered closures, each of which looks up its text again in the current
    // language.
    for (const auto& apply : m_retranslate)
        apply();
}

void TfrmZentaroHome::changeEvent(QEvent* event)
{
    THvxTDIChildForm::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // The facts and counts carry words of their own ("Never", "records from ... Countries").
        if (FFormShow) {
            // Before the first load this is skipped; tmrFormShowTimer will then write these texts
            // in the new language anyway.
            ShowDatabaseInfo();
            ShowCollectionStatistics();
        }
    }
}

TZentaroHomeLink* TfrmZentaroHome::link(const char* name, const char* caption)
{
    // Created without a parent; the layout it is added to provides one.
    auto* l = new TZentaroHomeLink;
    l->setObjectName(QString::fromLatin1(name));
    m_retranslate.append([this, l, caption] { l->setText(tr(caption)); });
    // The name is copied into the closure, which passes it to RunLink at each click.
    const QString labelName = l->objectName();
    connect(l, &TZentaroHomeLink::clicked, this, [this, labelName] { RunLink(labelName); });
    return l;
}

void TfrmZentaroHome::RunLink(const QString& ALabel)
{
    TfrmZentaroMain* main = frmZentaroMain;
    // Every target lies in the main window, so without it a click is ignored. A name that matches
    // no branch is ignored as well.
    if (!main)
        return;
    const auto toGroup = [main](TZentaroModule m) { main->NavBar->setActiveGroup(TfrmZentaroMain::groupName(m)); };
    const auto run = [main](const char* action) {
        // An action the main window does not know is skipped without a message.
        if (QAction* a = main->action(QString::fromLatin1(action)))
            a->trigger();
    };
    if (ALabel == QLatin1String("labCollectionBrowse")) {
        toGroup(TZentaroModule::Collection);
    } else if (ALabel == QLatin1String("labCollectionAddSingel")) {
        // The flag is set before the group changes, so that whatever the switch starts can already
        // see it. The next two links rely on the same order.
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
    ui::applyScrollbarMode(dbgList, GetScrollbarMode());
}

void TfrmZentaroHome::ClearStatusPanels()
{
    if (!frmZentaroMain)
        return;
    for (int i = 0; i < 2; ++i)
        if (QLabel* panel = frmZentaroMain->StatusBarPanel(i))
            panel->clear();
}

void TfrmZentaroHome::SetPinPicture()
{
    // Without a navigation bar the pane counts as pinned and the upright pin is shown.
    const bool collapsed = FNavBar && FNavBar->isCollapsed();
    imgbtnNavBar->setIcon(collapsed ? imgUnpin : imgPin);
}

void TfrmZentaroHome::imgbtnNavBarClick()
{
    if (!FNavBar)
        return;
    // The icon is taken from the bar's state after the change, so the two steps must stay in this
    // order.
    FNavBar->setCollapsed(!FNavBar->isCollapsed());
    SetPinPicture();
}

void TfrmZentaroHome::showEvent(QShowEvent* event)
{
    THvxTDIChildForm::showEvent(event);
    ClearStatusPanels();
    // Until the first load is done each showing starts the timer. Starting it while it runs only
    // restarts it, so showings in quick succession still lead to one load.
    if (!FFormShow)
        tmrFormShow->start();
    SetControlHints(this);
}

void TfrmZentaroHome::tmrFormShowTimer()
{
    tmrFormShow->stop();
    SetPinPicture();
    OpenLatestAdded();
    ShowDatabaseInfo();
    ShowCollectionStatistics();
    // Set last: from here on FormActivate and changeEvent refresh the page, while before they
    // leave the work to this first load.
    FFormShow = true;
}

void TfrmZentaroHome::FormActivate(bool AForceRefresh)
{
    // An activation before the first load needs no refresh, because tmrFormShowTimer is going to
    // read everything.
    if (!FFormShow)
        return;
    // Kept in a member because the decision is made later, in tmrFormActiveTimer, which resets it.
    FForceRefresh = AForceRefresh;
    ClearStatusPanels();
    SetPinPicture();
    chkShowHomeModule->setChecked(Settings->StartHomeModule);
    tmrFormActive->start();
}

void TfrmZentaroHome::tmrFormActiveTimer()
{
    tmrFormActive->stop();
    const THourglass hourglass;
    ShowDatabaseInfo();
    ShowCollectionStatistics();
    // Lets the renewed facts appear before the list is possibly read again. User input is held
    // back, so no click can get in between the two steps.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool changed = DMZentaro && FDatabaseName != DMZentaro->FDatabaseName;
    // The list is read again only if it has not been loaded while a database is open, if the
    // database name differs (say "coins.fdb" before and "swiss.fdb" now), if the caller forces it,
    // or if the main window has asked for it. Otherwise the rows and the selection stay as they
    // are.
    if ((!FLatestOpen && ZentaroDatabaseOpen()) || changed || FForceRefresh
        || (frmZentaroMain && frmZentaroMain->FbHomeLatestAddedRefresh))
        OpenLatestAdded();
    FForceRefresh = false;
}

void TfrmZentaroHome::OpenLatestAdded()
{
    if (!ZentaroDatabaseOpen())
        return;
    const THourglass hourglass;
    // Stops repainting while rows are removed and added. It must be switched on again at the end,
    // which is one reason why a failed read is caught here and not passed on.
    dbgList->setUpdatesEnabled(false);
    dbgList->clear();
    // Stays false if the read throws, so the next activation tries again.
    FLatestOpen = false;
    try {
        const QList<TLatestItem> latest = ReadLatestAddedItems(*DMZentaro->FDConnection1, LatestAddedCount);
        QFont groupFont = dbgList->font();
        groupFont.setBold(true);
        for (const TLatestItem& item : latest) {
            // Each item becomes two rows: a bold one with the name and, as its child, one with the
            // front picture in column 0 and the back in column 1.
            auto* groupRow = new QTreeWidgetItem(dbgList);
            groupRow->setText(0, item.nameYear);
            groupRow->setFont(0, groupFont);
            groupRow->setData(0, IdRole, item.id);
            groupRow->setData(0, NumberRole, item.uniqueNumber);
            // Spanning is a property of the view, so the row must already be in the tree; its
            // constructor has put it there.
            groupRow->setFirstColumnSpanned(true);
            auto* pictures = new QTreeWidgetItem(groupRow);
            pictures->setData(0, IdRole, item.id);
            pictures->setData(0, NumberRole, item.uniqueNumber);
            pictures->setData(0, PictureRole, PictureOf(item.frontSmall));
            pictures->setData(1, PictureRole, PictureOf(item.backSmall));
            pictures->setSizeHint(0, QSize(PictureRowHeight, PictureRowHeight));
        }
        // Reached only after all rows were built. The database name and the main window's request
        // are settled here too, so a failure leaves both reasons for a reload in place.
        FLatestOpen = true;
        FDatabaseName = DMZentaro->FDatabaseName;
        if (frmZentaroMain)
            frmZentaroMain->FbHomeLatestAddedRefresh = false;
    } catch (const std::exception& e) {
        qWarning("Recently added items not loaded: %s", e.what());
    }
    // Also runs after a failed read. The items are read completely before the first row is added,
    // so the list is then simply empty and nothing gets selected.
    dbgList->expandAll();
    if (dbgList->topLevelItemCount() > 0)
        dbgList->setCurrentItem(dbgList->topLevelItem(0));
    dbgList->setUpdatesEnabled(true);
}

qint64 TfrmZentaroHome::itemId(const QTreeWidgetItem* AItem)
{
    // Gives 0 when there is no item.
    return AItem ? AItem->data(0, IdRole).toLongLong() : 0;
}

void TfrmZentaroHome::ShowLatestAddedPictures()
{
    QTreeWidgetItem* row = dbgList->currentItem();
    if (!row || !ZentaroDatabaseOpen())
        return;
    // A double click can hit the name row or the picture row; both lead to the name row, which
    // holds the title as well as the id and the number.
    QTreeWidgetItem* groupRow = row->parent() ? row->parent() : row;
    try {
        // The list holds only the small pictures; the large ones are read for this one item when
        // asked for. Without a result no viewer opens.
        const std::optional<TItemLargePictures> large = ReadLargePictures(*DMZentaro->FDConnection1, itemId(groupRow));
        if (!large)
            return;
        // The number is handed over only if high quality images are switched on; otherwise the
        // viewer gets an empty string.
        const QString number =
            Settings->AlwaysShowHighQualityImages ? groupRow->data(0, NumberRole).toString() : QString();
        ShowPictureDouble(large->front, large->back, groupRow->text(0), this, number);
    } catch (const std::exception& e) {
        // The viewer's failures are not reported.
        qWarning("Pictures not shown: %s", e.what());
    }
}

void TfrmZentaroHome::ShowDatabaseInfo()
{
    labDatabaseName->setText(DMZentaro ? DMZentaro->FDatabaseName.trimmed() : QString());
    if (ZentaroDatabaseOpen()) {
        // Folder and name are joined without a separator, so FDatabasePath has to end with one.
        labDatabaseSize->setText(FormatByteSize(GetFileSize64(DMZentaro->FDatabasePath + DMZentaro->FDatabaseName)));
        QVariant last;
        try {
            last = ReadLastBackupDate(*DMZentaro->FDConnection1);
        } catch (const std::exception&) {
            // A failed read is treated like a missing date and ends as "Never" below.
            last.clear();
        }
        const QDate date = last.toDate();
        // A null value, blank text and anything that is not a date all count as no backup. A valid
        // date is shown in the short format of the system's locale, which need not match the
        // program's language.
        if (last.isNull() || last.toString().trimmed().isEmpty() || !date.isValid())
            labLastBackup->setText(tr("Never"));
        else
            labLastBackup->setText(QLocale::system().toString(date, QLocale::ShortFormat));
    } else {
        labDatabaseSize->clear();
        labLastBackup->setText(tr("Never"));
    }
    // The constructor hid these labels; from the first call on they stay visible, with or without
    // an open database.
    labDatabaseName->show();
    labDatabaseSize->show();
    labLastBackup->show();
}

void TfrmZentaroHome::ShowCollectionStatistics()
{
    if (!ZentaroDatabaseOpen())
        return;
    const THourglass hourglass;
    try {
        // The line is put together from separately translated words, for example "250 records from
        // 12 Countries", so the word order is the same in every language. Without counts, or after
        // an error, the label keeps its previous text.
        if (const std::optional<TCollectionCounts> counts = ReadCollectionCounts(*DMZentaro->FDConnection1))
            labStatiscticsRecordCount->setText(counts->items + QLatin1Char(' ') + tr("records") + QLatin1Char(' ')
                                               + tr("from") + QLatin1Char(' ') + counts->countries + QLatin1Char(' ')
                                               + tr("Countries"));
    } catch (const std::exception& e) {
        qWarning("Collection counts not read: %s", e.what());
    }
}
