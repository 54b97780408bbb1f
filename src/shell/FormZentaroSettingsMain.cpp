/*
 * Builds and runs the settings dialog, which edits the shared Settings object.
 * ExchangeSettingsControls carries the values both ways: edLoad fills the controls, edSave writes
 * them back, brings the sort keys in line with the omitted words and has the main window store the
 * result. Skin and language are tried out in the running program as soon as they are chosen, so
 * leaving by Cancel has to put them back. The values copied at opening tell OK which parts of the
 * open pages need a refresh. While controls are filled by code, m_loading and signal blockers keep
 * their handlers from acting.
 */
#include "editing/FormZentaroCollectionAddSingle.h"
#include "shell/FormZentaroSettingsMain.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroSortKeys.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/ColorScheme.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScrollbarMode.h"
#include "shell/FormZentaroMain.h"
#include "framework/ZentaroModulePages.h"
#include "shell/ZentaroSettingsChoices.h"
#include "shell/ZentaroUpdateCheck.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <vector>

// Called by btnCheckForUpdateClick. It is static and therefore shared by all instances of the
// dialog; an empty function turns the button into a no-op.
std::function<void(QWidget*)> TfrmZentaroSettings::CheckForUpdateHook = [](QWidget* AOwner) { CheckForUpdate(AOwner); };

// The folder picker behind the browse actions. The default returns an empty string when the user
// cancels, and browseFolder takes that as "leave the edit alone".
std::function<QString(QWidget*, const QString&)> TfrmZentaroSettings::ChooseFolder =
    [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QString(), start);
    };

// Names the file that must exist before the language can be switched; ApplyLanguageAndLayout gives
// up on an empty or missing path.
std::function<QString()> TfrmZentaroSettings::LanguageFilePath = [] { return TDMHalvard::defaultLanguageFile(); };

namespace {

// Has to stay equal to the context written in the QT_TRANSLATE_NOOP calls below. With a different
// one tx would find no translations and return the source texts.
const char* const kContext = "TfrmZentaroSettings";

// Translates at the time of the call, so the same literal can be looked up again after a language
// switch.
QString tx(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// Gives null for a null page as well as for a widget of another class, so callers need to test
// just the result.
TZentaroModulePage* asModulePage(QWidget* page)
{
    return dynamic_cast<TZentaroModulePage*>(page);
}

// A named control of a module page: on the page itself or on the navigation panel the page
// handed to the main window (its "View by" choice lives there).
template <class T>
T* pageChild(QWidget* page, const QString& name)
{
    if (!page)
        return nullptr;
    // The page is searched before its navigation panel, so a name that occurs in both yields the
    // control on the page.
    if (T* found = page->findChild<T*>(name))
        return found;
    TZentaroModulePage* modulePage = asModulePage(page);
    QWidget* panel = modulePage ? modulePage->FNavBarControl : nullptr;
    if (!panel)
        return nullptr;
    // findChild looks at descendants and never at the object it is called on, so the panel itself
    // is compared separately.
    if (panel->objectName() == name)
        if (T* self = qobject_cast<T*>(panel))
            return self;
    return panel->findChild<T*>(name);
}

// Remembers the selected index of the named combo boxes of a page and puts them back.
class ComboSelections
{
public:
    // Names that the page lacks are skipped, and a null page leaves the object empty, so restore()
    // then does nothing. It has to be constructed before the lists are refilled.
    ComboSelections(QWidget* page, const QStringList& names)
    {
        if (!page)
            return;
        for (const QString& name : names)
            if (auto* combo = pageChild<QComboBox>(page, name))
                m_items.push_back({combo, combo->currentIndex()});
    }
    // An index beyond the refilled list is ignored: a remembered 7 with five items left keeps
    // whatever the refill selected. A remembered -1 is set again and clears the selection.
    void restore() const
    {
        for (const auto& [combo, index] : m_items)
            if (combo && index < combo->count())
                combo->setCurrentIndex(index);
    }

private:
    // The guarded pointer turns null if a combo box is destroyed between construction and
    // restore().
    std::vector<std::pair<QPointer<QComboBox>, int>> m_items;
};

// Holds the signals of the named widgets of a page while it lives ("handlers detached").
class PageSignalsHeld
{
public:
    // Blocks nothing for a null page or an unknown name. When the object goes out of scope each
    // widget returns to the blocked state it had before, so holds can be nested.
    PageSignalsHeld(QWidget* page, const QStringList& names)
    {
        if (!page)
            return;
        for (const QString& name : names)
            if (auto* w = pageChild<QWidget>(page, name))
                m_blockers.emplace_back(w);
    }

private:
    std::vector<QSignalBlocker> m_blockers;
};

// The label starts without text and parent: the text comes from retranslateUi and the parent from
// the layout it is put in.
QLabel* labelFor(QWidget* buddy)
{
    auto* label = new QLabel;
    label->setBuddy(buddy);
    return label;
}

} // namespace

// createControls has to come first because each later step works on its controls. Settings must
// already exist, since it is dereferenced from retranslateUi onwards.
TfrmZentaroSettings::TfrmZentaroSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmZentaroSettings"));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    createControls();
    retranslateUi();
    setFixedSize(697, 522);

    InitPages();
    CopySettingsToForm();
    ApplyScrollbarMode();
    ExchangeSettingsControls(edLoad);
    SetMetalPriceFormats();
}

TfrmZentaroSettings::~TfrmZentaroSettings() = default;

// ---------------------------------------------------------------------------------------------
// Building

void TfrmZentaroSettings::createControls()
{
    // Sets no text itself. It records how to set it, and retranslateUi runs the records at start
    // and after each language change. The pointers are captured as they are, so the text has to be
    // a literal and the widget has to live as long as the dialog.
    auto tr1 = [this](QWidget* w, const char* text, void (*set)(QWidget*, const QString&)) {
        m_retranslate << [w, text, set] { set(w, tx(text)); };
    };
    // The setters capture nothing so that they convert to the plain function pointer tr1 takes.
    // Each casts without a check and must be paired with the right widget class.
    auto setLabel = [](QWidget* w, const QString& t) { static_cast<QLabel*>(w)->setText(t); };
    auto setButton = [](QWidget* w, const QString& t) { static_cast<QAbstractButton*>(w)->setText(t); };
    auto setGroup = [](QWidget* w, const QString& t) { static_cast<QGroupBox*>(w)->setTitle(t); };

    // The buddy has to be created before its label, because its pointer is read here.
    auto label = [&](QWidget* buddy, const char* text) {
        QLabel* l = labelFor(buddy);
        tr1(l, text, setLabel);
        return l;
    };
    // Takes the member pointer by reference, fills it and returns it, so that a control can be
    // created inside the call that places it. The button, edit and combo helpers work the same
    // way.
    auto check = [&](QCheckBox*& box, const char* name, const char* text) {
        box = new QCheckBox;
        box->setObjectName(QString::fromLatin1(name));
        tr1(box, text, setButton);
        return box;
    };
    auto button = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        tr1(b, text, setButton);
        return b;
    };
    auto group = [&](const char* name, const char* text) {
        auto* g = new QGroupBox;
        g->setObjectName(QString::fromLatin1(name));
        tr1(g, text, setGroup);
        return g;
    };
    auto edit = [&](QLineEdit*& e, const char* name) {
        e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [&](QComboBox*& c, const char* name, int visibleItems) {
        c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setMaxVisibleItems(visibleItems);
        return c;
    };

    // The helpers create controls without a parent. They get one when their layout is installed on
    // a widget, and are then destroyed together with the dialog.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    pcSettings = new QTabWidget;
    pcSettings->setObjectName(QStringLiteral("pcSettings"));
    outer->addWidget(pcSettings, 1);

    // Creates a tab without a caption and records the caption by tab index. The index is fixed
    // here, so inserting or removing a tab later would put captions on the wrong tabs; hiding one
    // keeps the numbering.
    auto page = [&](QWidget*& sheet, const char* name, const char* caption) {
        sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        const int index = pcSettings->addTab(sheet, QString());
        m_retranslate << [this, index, caption] { pcSettings->setTabText(index, tx(caption)); };
        return sheet;
    };

    // ---- General
    {
        auto* p = page(tsGeneral, "tsGeneral", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "General"));
        auto* grid = new QGridLayout(p);
        grid->setColumnStretch(2, 1);
        grid->setVerticalSpacing(10);
        // A label uses row and its field uses row++, so the two share a line and the next pair
        // starts below. After the last control row is the first free line, which takes the
        // remaining height.
        int row = 0;
        combo(cbAplicationLanguage, "cbAplicationLanguage", 13);
        cbAplicationLanguage->setMinimumWidth(260);
        grid->addWidget(label(cbAplicationLanguage, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Application Language:")), row, 0);
        grid->addWidget(cbAplicationLanguage, row++, 1);

        edit(dbeCurrency, "dbeCurrency");
        dbeCurrency->setMaximumWidth(120);
        grid->addWidget(label(dbeCurrency, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Currency:")), row, 0);
        grid->addWidget(dbeCurrency, row++, 1, Qt::AlignLeft);

        combo(dbeDisplayFormat, "dbeDisplayFormat", 9);
        grid->addWidget(label(dbeDisplayFormat, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Display format")), row, 0);
        grid->addWidget(dbeDisplayFormat, row++, 1);

        combo(cbSkinName, "cbSkinName", 15);
        grid->addWidget(label(cbSkinName, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Color Scheme:")), row, 0);
        grid->addWidget(cbSkinName, row++, 1);

        combo(cbScrollbarMode, "cbScrollbarMode", 3);
        grid->addWidget(label(cbScrollbarMode, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Scrollbar Mode:")), row, 0);
        grid->addWidget(cbScrollbarMode, row++, 1);

        combo(cbCheckUpdate, "cbCheckUpdate", 4);
        grid->addWidget(label(cbCheckUpdate, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Automatically Check for Upgrade:")), row, 0);
        grid->addWidget(cbCheckUpdate, row++, 1);
        button(btnCheckForUpdate, "btnCheckForUpdate", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Check for Upgrade..."));
        grid->addWidget(btnCheckForUpdate, row++, 1, Qt::AlignLeft);
        grid->setRowStretch(row, 1);

        // The item carries the skin's value as data and no text yet. retranslateUi writes captions
        // by position, so the items have to keep the order of SettingsSkinChoices(); the same goes
        // for the language, scrollbar and update lists.
        for (int i = 0; i < SettingsSkinChoices().size(); ++i) {
            const TSettingsTextChoice& c = SettingsSkinChoices().at(i);
            QPixmap swatch(16, 16);
            const ColorScheme& scheme = ColorScheme::find(QString::fromLatin1(c.value));
            swatch.fill(scheme.accent);
            cbSkinName->addItem(QIcon(swatch), QString(), QString::fromLatin1(c.value));
        }
        for (const TSettingsIntChoice& c : SettingsLanguageChoices()) {
            // Without the data module the languages are listed with an empty icon.
            QIcon flag;
            if (DMHalvard)
                flag = DMHalvard->ImageListFlags16.icon(c.image);
            cbAplicationLanguage->addItem(flag, QString(), c.value);
        }
        for (const TSettingsIntChoice& c : SettingsScrollbarModeChoices())
            cbScrollbarMode->addItem(QString(), c.value);
        for (const TSettingsIntChoice& c : SettingsCheckUpdateChoices())
            cbCheckUpdate->addItem(QString(), c.value);
    }

    // ---- Sorting
    {
        auto* p = page(tsSorting, "tsSorting", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Sorting"));
        auto* v = new QVBoxLayout(p);
        auto* g = group("grpSortBy", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Sort by sort keys (without the omitted words)"));
        auto* gl = new QVBoxLayout(g);
        gl->addWidget(check(chkSortName, "chkSortName", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Name")));
        gl->addWidget(check(chkSortSeries, "chkSortSeries", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Series")));
        v->addWidget(g);
        v->addWidget(check(chkSortCatalog, "chkSortCatalog",
                           QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Sort Catalog Codes as Numbers")));
        auto* words = group("grpSortOmitWords", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Omitted words"));
        auto* wl = new QGridLayout(words);
        lsSortOmitWords = new QListWidget;
        lsSortOmitWords->setObjectName(QStringLiteral("lsSortOmitWords"));
        wl->addWidget(label(lsSortOmitWords, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Omit the following words when sorting:")),
                      0, 0, 1, 2);
        edit(dbeSortOmitWords, "dbeSortOmitWords");
        dbeSortOmitWords->setMaxLength(50);
        wl->addWidget(dbeSortOmitWords, 1, 0);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(button(btnSortOmitWordsAdd, "btnSortOmitWordsAdd", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Add")));
        buttons->addWidget(
            button(btnSortOmitWordsRemove, "btnSortOmitWordsRemove", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Remove")));
        buttons->addStretch(1);
        wl->addWidget(lsSortOmitWords, 2, 0);
        // Starts beside the edit and spans two rows, so the buttons stand next to both the edit
        // and the list.
        wl->addLayout(buttons, 1, 1, 2, 1);
        wl->setColumnStretch(0, 1);
        v->addWidget(words, 1);
    }

    // ---- Directories
    {
        auto* p = page(tsDirectories, "tsDirectories", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Directories"));
        auto* v = new QVBoxLayout(p);
        // Adds to the plain edit a trailing browse action that writes the chosen folder back into
        // the same edit.
        auto folderEdit = [&](QLineEdit*& e, const char* name) {
            edit(e, name);
            QLineEdit* target = e;
            QAction* browse = e->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
            // The name is derived from the edit's, for example dbeBackupFolderBrowse.
            browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
            // Recorded directly because tr1 accepts widgets and a QAction is not one.
            m_retranslate << [browse] { browse->setToolTip(tx(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Browse..."))); };
            connect(browse, &QAction::triggered, this, [this, target] { browseFolder(target); });
            return e;
        };
        folderEdit(dbeDatabaseFolder, "dbeDatabaseFolder");
        folderEdit(dbeBackupFolder, "dbeBackupFolder");
        folderEdit(dbeSynchroTempFolder, "dbeSynchroTempFolder");
        auto* db = group("grpDatabase", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Database"));
        auto* dbl = new QFormLayout(db);
        dbl->addRow(label(dbeDatabaseFolder, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Database Folder:")), dbeDatabaseFolder);
        dbl->addRow(label(dbeBackupFolder, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Backup Folder:")), dbeBackupFolder);
        v->addWidget(db);
        auto* sync = group("grpSynchronization", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Synchronization"));
        auto* sl = new QFormLayout(sync);
        sl->addRow(label(dbeSynchroTempFolder, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Temp Folder:")), dbeSynchroTempFolder);
        v->addWidget(sync);
        auto* user = group("grpUser", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "User"));
        auto* ul = new QFormLayout(user);
        edit(dbeUserStuffPath, "dbeUserStuffPath");
        // Shown for information: edSave does not write this edit back to the settings.
        dbeUserStuffPath->setReadOnly(true);
        ul->addRow(label(dbeUserStuffPath, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Settings Folder:")), dbeUserStuffPath);
        v->addWidget(user);
        v->addStretch(1);
    }

    // ---- Custom Fields
    {
        auto* p = page(tsCustomFields, "tsCustomFields", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom Fields"));
        auto* v = new QVBoxLayout(p);
        auto* g = group("grpRename", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Rename fields"));
        auto* fl = new QFormLayout(g);
        // Each row points to the member that will receive the edit. The loop below creates the
        // control through that pointer and then reads it again for the label.
        const struct
        {
            QLineEdit** edit;
            const char* name;
            const char* caption;
        } fields[] = {
            {&dbeRenameCatalog, "dbeRenameCatalog", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Catalog =")},
            {&dbeRenameCatalog2, "dbeRenameCatalog2", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Catalog 2 =")},
            {&dbeRenameCustomCode, "dbeRenameCustomCode", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom Code =")},
            {&dbeRenameCustom1, "dbeRenameCustom1", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom 1 =")},
            {&dbeRenameCustom2, "dbeRenameCustom2", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom 2 =")},
            {&dbeRenameCustom3, "dbeRenameCustom3", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom 3 =")},
        };
        for (const auto& field : fields) {
            edit(*field.edit, field.name);
            (*field.edit)->setMaxLength(50);
            fl->addRow(label(*field.edit, field.caption), *field.edit);
        }
        v->addWidget(g);
        v->addStretch(1);
    }

    // ---- Online Auctions
    {
        auto* p = page(tsOnlineAuctions, "tsOnlineAuctions", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Online Auctions"));
        auto* v = new QVBoxLayout(p);
        m_auctionGroup = group("grpAuctionSites", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Select which eBay you want to use"));
        auto* gl = new QGridLayout(m_auctionGroup);
        const auto& sites = SettingsAuctionSiteChoices();
        // Rounded up so that an odd count puts the extra site in the first column: seven sites
        // give four per column, and i = 4 lands in row 0 of column 1.
        const int perColumn = (int(sites.size()) + 1) / 2;
        for (int i = 0; i < sites.size(); ++i) {
            auto* rb = new QRadioButton(QString::fromLatin1(sites.at(i).caption));
            // The object name holds the site's stored identifier. SetAuctionSiteChoice and
            // GetAuctionSiteChoice compare and return it, so giving the buttons other names would
            // break the saved choice.
            rb->setObjectName(QString::fromLatin1(sites.at(i).value));
            rbAuctionSites << rb;
            gl->addWidget(rb, i % perColumn, i / perColumn);
        }
        v->addWidget(m_auctionGroup);
        v->addStretch(1);
    }

    // ---- Precious Metal
    {
        auto* p = page(tsPreciousMetal, "tsPreciousMetal", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Precious Metal"));
        auto* fl = new QFormLayout(p);
        const struct
        {
            QDoubleSpinBox** edit;
            const char* name;
            const char* caption;
        } prices[] = {
            {&dbePriceSilver, "dbePriceSilver", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Silver:")},
            {&dbePriceGold, "dbePriceGold", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Gold:")},
            {&dbePricePlatinum, "dbePricePlatinum", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Platinum:")},
        };
        // Numbers the prices as silver 0, gold 1, platinum 2. The arrays in
        // ExchangeSettingsControls use the same order, and m_metalEdited is indexed by it.
        int index = 0;
        for (const auto& price : prices) {
            auto* e = new QDoubleSpinBox;
            e->setObjectName(QString::fromLatin1(price.name));
            e->setRange(0, 1e9);
            // The spin box rounds its value to these four decimals, which is why the exact stored
            // price is kept beside it in m_metalPrices.
            e->setDecimals(4);
            e->setButtonSymbols(QAbstractSpinBox::NoButtons);
            e->setMinimumWidth(160);
            e->setMaximumWidth(220);
            *price.edit = e;
            fl->addRow(label(e, price.caption), e);
            const int k = index++;
            // Marks a price as edited by the user. Values set while loading do not count,
            // otherwise each load would replace the exact prices by the rounded ones at the next
            // save.
            connect(e, &QDoubleSpinBox::valueChanged, this, [this, k] {
                if (!m_loading)
                    m_metalEdited[k] = true;
            });
        }
    }

    // ---- Other
    {
        auto* p = page(tsOther, "tsOther", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Other"));
        auto* grid = new QGridLayout(p);
        grid->setVerticalSpacing(4);
        // The check() calls in the braces run before this body does, so the widgets exist by the
        // time they are added.
        auto box = [&](const char* name, const char* caption, std::initializer_list<QWidget*> widgets) {
            auto* g = group(name, caption);
            auto* l = new QVBoxLayout(g);
            l->setContentsMargins(8, 4, 8, 4);
            l->setSpacing(2);
            for (QWidget* w : widgets)
                l->addWidget(w);
            return g;
        };
        // Left column
        grid->addWidget(box("grpOnStartup", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "On Startup "),
                            {check(chkStartHomeModule, "chkStartHomeModule",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Always show Home module")),
                             check(chkShowStartingTips, "chkShowStartingTips",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Always show starting tips"))}),
                        0, 0);
        grid->addWidget(box("grpConfirmation", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Ask for confirmation"),
                            {check(chkConformationEditingOneByOne, "chkConformationEditingOneByOne",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "When editing one by one (using left - right)")),
                             check(chkConformationDelete, "chkConformationDelete",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "When deleting records")),
                             check(chkConformationCloseApplication, "chkConformationCloseApplication",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "When closing application"))}),
                        1, 0);
        grid->addWidget(box("grpTableEditing", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Editing in table view"),
                            {check(chkEnableStatusEdit, "chkEnableStatusEdit",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Enable status editing")),
                             check(chkEnableColumnEdit, "chkEnableColumnEdit",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Enable column editing"))}),
                        2, 0);
        grid->addWidget(box("grpAddCoinsAutomatically", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Add Coins Automatically"),
                            {check(chkSaveQAPISearchParameters, "chkSaveQAPISearchParameters",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Save search parameters")),
                             check(chkKeepQAPISearchResults, "chkKeepQAPISearchResults",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Keep search results"))}),
                        3, 0);
        // Right column
        check(chkSynchroDontShowManuals, "chkSynchroDontShowManuals",
              QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Don't show manuals at the start"));
        check(chkSynchroDisableNotifications, "chkSynchroDisableNotifications",
              QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Disable notifications and confirmation when closing application"));
        auto* quick = group("grpQuickFilter", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Quick Filter"));
        auto* ql = new QVBoxLayout(quick);
        ql->setContentsMargins(8, 4, 8, 4);
        ql->setSpacing(2);
        combo(cbViewBy, "cbViewBy", 15);
        ql->addWidget(label(cbViewBy, QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Select default View By parameter")));
        ql->addWidget(cbViewBy);
        ql->addStretch(1);
        // Adds empty items for retranslateUi to name. The position of an item is the value that
        // gets stored, so the order of the captions matters to saved settings.
        for (int i = 0; i < SettingsViewByCaptions().size(); ++i)
            cbViewBy->addItem(QString());
        grid->addWidget(quick, 0, 1);
        grid->addWidget(box("grpImages", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Images"),
                            {check(chkAlwaysShowHighQualityImages, "chkAlwaysShowHighQualityImages",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Always show high quality images"))}),
                        1, 1);
        grid->addWidget(box("grpOther", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Other"),
                            {check(chkShowHintsCustomStatuses, "chkShowHintsCustomStatuses",
                                   QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Show hints on custom statuses"))}),
                        2, 1);
        grid->addWidget(box("grpSynchronize", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Synchronize Data with Cloud"),
                            {chkSynchroDontShowManuals, chkSynchroDisableNotifications}),
                        4, 0, 1, 2);
        grid->setRowStretch(5, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }

    // ---- Bottom bar
    auto* bar = new QHBoxLayout;
    bar->addWidget(button(btnRestoreDefaults, "btnRestoreDefaults", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Restore Defaults")));
    bar->addStretch(1);
    bar->addWidget(button(btnApply, "btnApply", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Apply")));
    bar->addWidget(button(btnOK, "btnOK", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "OK")));
    bar->addWidget(button(btnCancel, "btnCancel", QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Cancel")));
    for (QPushButton* b : {btnRestoreDefaults, btnApply, btnOK, btnCancel})
        b->setMinimumWidth(90);
    btnOK->setDefault(true);
    outer->addLayout(bar);

    // Connected after the lists were filled, because adding the first item to an empty combo box
    // changes its current index and would set off the skin and language handlers.
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroSettings::btnOKClick);
    connect(btnApply, &QPushButton::clicked, this, &TfrmZentaroSettings::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroSettings::btnCancelClick);
    connect(btnRestoreDefaults, &QPushButton::clicked, this, &TfrmZentaroSettings::btnRestoreDefaultsClick);
    connect(btnSortOmitWordsAdd, &QPushButton::clicked, this, &TfrmZentaroSettings::btnSortOmitWordsAddClick);
    connect(btnSortOmitWordsRemove, &QPushButton::clicked, this, &TfrmZentaroSettings::btnSortOmitWordsRemoveClick);
    connect(dbeSortOmitWords, &QLineEdit::returnPressed, this, &TfrmZentaroSettings::btnSortOmitWordsAddClick);
    connect(btnCheckForUpdate, &QPushButton::clicked, this, &TfrmZentaroSettings::btnCheckForUpdateClick);
    connect(cbSkinName, &QComboBox::currentIndexChanged, this, [this] { cbSkinNameChange(); });
    connect(cbAplicationLanguage, &QComboBox::currentIndexChanged, this, [this] { cbAplicationLanguageChange(); });
    connect(dbeCurrency, &QLineEdit::textChanged, this, [this] { dbeCurrencyChange(); });
}

// Runs in the constructor and on each language change. It replays the recorded captions and then
// rewrites the combo box items in place, which leaves the selections as they are.
void TfrmZentaroSettings::retranslateUi()
{
    setWindowTitle(tx(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Settings")));
    for (const auto& apply : std::as_const(m_retranslate))
        apply();
    // Rewriting item texts must not start a skin or language preview.
    const QSignalBlocker b1(cbSkinName), b2(cbAplicationLanguage), b3(cbScrollbarMode), b4(cbCheckUpdate), b5(cbViewBy);
    for (int i = 0; i < SettingsSkinChoices().size(); ++i)
        cbSkinName->setItemText(i, tx(SettingsSkinChoices().at(i).caption));
    for (int i = 0; i < SettingsLanguageChoices().size(); ++i)
        cbAplicationLanguage->setItemText(i, tx(SettingsLanguageChoices().at(i).caption));
    for (int i = 0; i < SettingsScrollbarModeChoices().size(); ++i)
        cbScrollbarMode->setItemText(i, tx(SettingsScrollbarModeChoices().at(i).caption));
    for (int i = 0; i < SettingsCheckUpdateChoices().size(); ++i)
        cbCheckUpdate->setItemText(i, tx(SettingsCheckUpdateChoices().at(i).caption));
    const QStringList& viewBy = SettingsViewByCaptions();
    // tx takes a C string, so the caption is converted to UTF-8; the temporary lives until the
    // call is finished.
    for (int i = 0; i < viewBy.size(); ++i)
        cbViewBy->setItemText(i, tx(viewBy.at(i).toUtf8().constData()));
    // Has to follow the loop, which has just put the general caption back on the item of the third
    // custom field.
    setViewByCustom3Caption();
}

// Qt delivers LanguageChange to widgets when a translator is installed or removed.
// ApplyLanguageAndLayout flushes these events, so the dialog's texts are new before it restores
// the selections.
void TfrmZentaroSettings::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// Runs each time the dialog is shown and centres it on the main window, provided that window is
// visible.
void TfrmZentaroSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FfrmZentaroMain && FfrmZentaroMain->isVisible()) {
        const QRect main = FfrmZentaroMain->frameGeometry();
        // Example: with the main window's centre at 960, 540 and a dialog of 697 x 522, whose own
        // centre is 348, 260, the dialog moves to 612, 280.
        move(main.center() - rect().center());
    }
    SetControlHints(this);
}

// ---------------------------------------------------------------------------------------------
// Opening

void TfrmZentaroSettings::InitPages()
{
    // The page is hidden but still built, loaded and saved. Its prices pass through unchanged
    // because nothing marks them as edited.
    pcSettings->setTabVisible(pcSettings->indexOf(tsPreciousMetal), false);
    pcSettings->setCurrentIndex(0);
}

// Records the state at opening without touching a control: ApplySettingsToPages compares with it
// on OK, and reject() uses it to go back.
void TfrmZentaroSettings::CopySettingsToForm()
{
    slOmitWordAdd.clear();
    slOmitWordRemoved.clear();
    // These copies are not renewed by Apply. OK therefore still sees the difference from the
    // opening state and refreshes the pages for changes that were applied earlier.
    FCurrency = Settings->Currency;
    FDisplayFormat = Settings->DisplayFormatShow;
    FScrollbarMode = Settings->ScrollbarMode;
    FRenameCustomCode = Settings->RenameCustomCode;
    FRenameCatalog = Settings->RenameCatalog;
    FRenameCatalog2 = Settings->RenameCatalog2;
    FRenameCustom1 = Settings->RenameCustom1;
    FRenameCustom2 = Settings->RenameCustom2;
    FRenameCustom3 = Settings->RenameCustom3;
    FSynchroDisableNotifications = Settings->SynchroDisableNotifications;
    // The running language is preferred to the stored one, because reject() compares this value
    // with the dispatcher's active language.
    FActiveLanguage = DMHalvard && DMHalvard->siLangDispatcher ? DMHalvard->siLangDispatcher->activeLanguage()
                                                               : Settings->ApplicationLanguage;
    FLanguageChanged = false;
    // The words that the sort keys in the database currently follow; an unset list counts as
    // empty. ApplySortOmitWords replaces it after a successful rewrite.
    m_keyWords = Settings->SortOmitWord.value_or(QStringList());
    // A full copy for reject(), renewed at each save.
    m_storedSettings = *Settings;
}

// Follows the mode in the settings, not the one picked in cbScrollbarMode. For the combo boxes it
// is the popup list that scrolls, so the mode goes to their views.
void TfrmZentaroSettings::ApplyScrollbarMode()
{
    const ui::ScrollbarMode mode = GetScrollbarMode(Settings->ScrollbarMode);
    for (QComboBox* combo : {cbAplicationLanguage, cbSkinName, cbScrollbarMode, cbCheckUpdate, cbViewBy})
        if (QAbstractItemView* view = combo->view())
            ui::applyScrollbarMode(view, mode);
    ui::applyScrollbarMode(lsSortOmitWords, mode);
}

void TfrmZentaroSettings::SetMetalPriceFormats()
{
    // Four decimals shown with the currency; the value keeps every digit it had unless the user
    // edits it.
    for (QDoubleSpinBox* e : {dbePriceSilver, dbePriceGold, dbePricePlatinum}) {
        e->setDecimals(4);
        // The currency is trimmed before use: "EUR " gives the suffix " EUR", and a blank currency
        // gives none.
        e->setSuffix(Settings->Currency.trimmed().isEmpty() ? QString() : u' ' + Settings->Currency.trimmed());
    }
}

// ---------------------------------------------------------------------------------------------
// Settings object <-> controls

bool TfrmZentaroSettings::ExchangeSettingsControls(TExchangeDirection ADirection)
{
    // Loading returns true. Saving returns false when the sort keys could not be rewritten; the
    // other settings are written and handed to the main window for storing even then.
    TSettings& s = *Settings;
    if (ADirection == edLoad) {
        m_loading = true;
        // Resets the flag however the load ends, since a flag left set would mute the skin,
        // language and price handlers for good.
        const auto done = qScopeGuard([this] { m_loading = false; });
        // With dbeCurrency blocked, its handler does not rebuild the format list as well; the list
        // is filled once, explicitly, below.
        const QSignalBlocker b1(cbSkinName), b2(cbScrollbarMode), b3(cbAplicationLanguage), b4(dbeCurrency);
        dbeCurrency->setText(s.Currency);
        // Reads the text of dbeCurrency, so the currency has to be set before this call and the
        // index after it.
        FillDisplayFormats();
        // A stored index outside the current list falls back to the first format.
        dbeDisplayFormat->setCurrentIndex(s.DisplayFormatIndex >= 0 && s.DisplayFormatIndex < dbeDisplayFormat->count()
                                              ? s.DisplayFormatIndex
                                              : 0);
        // findData gives -1 for a name the list lacks; max turns that into the first skin.
        cbSkinName->setCurrentIndex(std::max(0, cbSkinName->findData(s.SkinName)));
        cbScrollbarMode->setCurrentIndex(std::max(0, cbScrollbarMode->findData(s.ScrollbarMode)));
        // Here -1 is let through: the combo box shows no selection, and the save takes that as a
        // sign to leave CheckUpdate alone.
        cbCheckUpdate->setCurrentIndex(cbCheckUpdate->findData(s.CheckUpdate));

        chkSortName->setChecked(s.SortName);
        chkSortSeries->setChecked(s.SortSeries);
        chkSortCatalog->setChecked(s.SortCatalogNoAsInteger);
        dbeDatabaseFolder->setText(s.DatabaseFolder);
        dbeBackupFolder->setText(s.BackupFolder);
        dbeSynchroTempFolder->setText(s.SynchroTempFolder);
        dbeUserStuffPath->setText(s.UserStuffPath);
        lsSortOmitWords->clear();
        lsSortOmitWords->addItems(s.SortOmitWord.value_or(QStringList()));

        cbViewBy->setCurrentIndex(s.QuickFilterViewByDefaultParamters >= 0
                                          && s.QuickFilterViewByDefaultParamters < cbViewBy->count()
                                      ? s.QuickFilterViewByDefaultParamters
                                      : 0);
        dbeRenameCustomCode->setText(s.RenameCustomCode);
        dbeRenameCatalog->setText(s.RenameCatalog);
        dbeRenameCatalog2->setText(s.RenameCatalog2);
        dbeRenameCustom1->setText(s.RenameCustom1);
        dbeRenameCustom2->setText(s.RenameCustom2);
        dbeRenameCustom3->setText(s.RenameCustom3);
        // The view list was named before these settings were loaded, so its item for the third
        // custom field is named again from the current ones.
        setViewByCustom3Caption();
        SetAuctionSiteChoice();
        // Raises no preview, because the language combo box is blocked during loading.
        selectLanguage(s.ApplicationLanguage);

        chkStartHomeModule->setChecked(s.StartHomeModule);
        chkShowStartingTips->setChecked(s.ShowStartingTips);
        chkConformationEditingOneByOne->setChecked(s.ConformationEditingOneByOne);
        chkConformationDelete->setChecked(s.ConformationDelete);
        chkConformationCloseApplication->setChecked(s.ConformationCloseApplication);
        chkEnableStatusEdit->setChecked(s.MainDataStatusEdit);
        chkEnableColumnEdit->setChecked(s.MainDataSetDblClickTableEdit);
        chkSaveQAPISearchParameters->setChecked(s.SaveQAPISearchParameters);
        chkKeepQAPISearchResults->setChecked(s.KeepQAPISearchResults);
        chkSynchroDontShowManuals->setChecked(s.SynchroDontShowManual);
        chkSynchroDisableNotifications->setChecked(s.SynchroDisableNotifications);
        chkAlwaysShowHighQualityImages->setChecked(s.AlwaysShowHighQualityImages);
        chkShowHintsCustomStatuses->setChecked(s.ShowHintsCustomStatuses);

        const double prices[3] = {s.MetalPriceSilver, s.MetalPriceGold, s.MetalPricePlatinum};
        QDoubleSpinBox* edits[3] = {dbePriceSilver, dbePriceGold, dbePricePlatinum};
        for (int i = 0; i < 3; ++i) {
            // Keeps the price with all its digits; the spin box below shows a rounded one.
            m_metalPrices[i] = prices[i];
            m_metalEdited[i] = false;
            // valueChanged fires here, but its handler sees m_loading and leaves the edited flag
            // off.
            edits[i]->setValue(prices[i]);
        }
        return true;
    }

    // Save: every control into its property.
    s.ApplicationLanguage = cbAplicationLanguage->currentData().toInt();
    s.Currency = dbeCurrency->text();
    s.DisplayFormatIndex = dbeDisplayFormat->currentIndex();
    // Both the position and the text are stored: the position selects the item at the next load,
    // the text is what OK compares to detect a change.
    s.DisplayFormatShow = dbeDisplayFormat->currentText();
    s.SkinName = cbSkinName->currentData().toString();
    // Derived from the name just stored, so that the two cannot drift apart.
    s.SkinStyle = SkinStyleFromName(s.SkinName);
    s.ScrollbarMode = cbScrollbarMode->currentData().toInt();
    // A stored interval that the list lacks stays as it was.
    if (cbCheckUpdate->currentIndex() >= 0)
        s.CheckUpdate = cbCheckUpdate->currentData().toInt();
    s.SortName = chkSortName->isChecked();
    s.SortSeries = chkSortSeries->isChecked();
    s.SortCatalogNoAsInteger = chkSortCatalog->isChecked();
    // Set ahead of the key rewrite further down and taken back there if the rewrite fails.
    s.SortOmitWord = listedOmitWords();
    s.DatabaseFolder = dbeDatabaseFolder->text();
    s.BackupFolder = dbeBackupFolder->text();
    s.SynchroTempFolder = dbeSynchroTempFolder->text();
    s.RenameCatalog = dbeRenameCatalog->text().trimmed();
    s.RenameCatalog2 = dbeRenameCatalog2->text().trimmed();
    s.RenameCustomCode = dbeRenameCustomCode->text().trimmed();
    s.RenameCustom1 = dbeRenameCustom1->text().trimmed();
    s.RenameCustom2 = dbeRenameCustom2->text().trimmed();
    s.RenameCustom3 = dbeRenameCustom3->text().trimmed();
    s.OnlineAuctionEBay = GetAuctionSiteChoice();
    double* prices[3] = {&s.MetalPriceSilver, &s.MetalPriceGold, &s.MetalPricePlatinum};
    QDoubleSpinBox* edits[3] = {dbePriceSilver, dbePriceGold, dbePricePlatinum};
    // An untouched price returns from the exact copy: a stored 25.123456 is shown as 25.1235 and
    // saved as 25.123456 again. After an edit the spin box's value counts.
    for (int i = 0; i < 3; ++i)
        *prices[i] = m_metalEdited[i] ? edits[i]->value() : m_metalPrices[i];
    s.StartHomeModule = chkStartHomeModule->isChecked();
    s.ShowStartingTips = chkShowStartingTips->isChecked();
    s.ConformationEditingOneByOne = chkConformationEditingOneByOne->isChecked();
    s.ConformationDelete = chkConformationDelete->isChecked();
    s.ConformationCloseApplication = chkConformationCloseApplication->isChecked();
    s.MainDataStatusEdit = chkEnableStatusEdit->isChecked();
    s.MainDataSetDblClickTableEdit = chkEnableColumnEdit->isChecked();
    s.SaveQAPISearchParameters = chkSaveQAPISearchParameters->isChecked();
    s.KeepQAPISearchResults = chkKeepQAPISearchResults->isChecked();
    s.SynchroDontShowManual = chkSynchroDontShowManuals->isChecked();
    s.SynchroDisableNotifications = chkSynchroDisableNotifications->isChecked();
    s.QuickFilterViewByDefaultParamters = cbViewBy->currentIndex();
    s.AlwaysShowHighQualityImages = chkAlwaysShowHighQualityImages->isChecked();
    s.ShowHintsCustomStatuses = chkShowHintsCustomStatuses->isChecked();

    // The stored keys follow the word list: rewritten first; when that fails the previous words
    // stay, in the settings and in the list.
    const bool rewritten = ApplySortOmitWords();
    if (!rewritten) {
        // m_keyWords still holds the words the keys follow, because ApplySortOmitWords renews it
        // on success alone.
        s.SortOmitWord = m_keyWords;
        lsSortOmitWords->clear();
        lsSortOmitWords->addItems(m_keyWords);
    }

    if (FfrmZentaroMain)
        FfrmZentaroMain->MngUserSettings(gaSave);
    // From here on Cancel returns to this state and no longer to the one at opening.
    m_storedSettings = *Settings;
    return rewritten;
}

// Rebuilds the list from the currency being typed, not from the stored one. Clearing drops the
// selection, so callers set the index again afterwards.
void TfrmZentaroSettings::FillDisplayFormats()
{
    const QSignalBlocker blocker(dbeDisplayFormat);
    dbeDisplayFormat->clear();
    dbeDisplayFormat->addItems(BuildDisplayFormats(dbeCurrency->text()));
}

// The formats keep their places when the currency changes, so the remembered index selects the
// same format with the new currency in it.
void TfrmZentaroSettings::dbeCurrencyChange()
{
    const int index = dbeDisplayFormat->currentIndex();
    FillDisplayFormats();
    dbeDisplayFormat->setCurrentIndex(index);
}

// The item at kViewByCustom3Index exists once the list is longer than that index; until then there
// is nothing to name.
void TfrmZentaroSettings::setViewByCustom3Caption()
{
    if (!cbViewBy || cbViewBy->count() <= kViewByCustom3Index)
        return;
    // The name being typed counts once it is stored; the list shows the stored name.
    const QString name = Settings->RenameCustom3.trimmed();
    // A name that is blank after trimming falls back to the translated "Custom 3".
    cbViewBy->setItemText(kViewByCustom3Index,
                          name.isEmpty() ? tx(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom 3")).trimmed() : name);
}

// The buttons share one parent, which makes them exclusive: checking the stored site unchecks the
// first. The list must not be empty, because first() requires an element.
void TfrmZentaroSettings::SetAuctionSiteChoice()
{
    // The main site is checked unless another site's identifier is stored.
    rbAuctionSites.first()->setChecked(true);
    for (QRadioButton* rb : std::as_const(rbAuctionSites))
        if (rb->objectName() == Settings->OnlineAuctionEBay)
            rb->setChecked(true);
}

// Returns the object name that createControls took from the site's identifier, or an empty string
// when no button is checked.
QString TfrmZentaroSettings::GetAuctionSiteChoice() const
{
    for (QRadioButton* rb : rbAuctionSites)
        if (rb->isChecked())
            return rb->objectName();
    return QString();
}

// A negative index from the lookup selects the first language. No signal is held here, so callers
// block cbAplicationLanguage themselves to avoid a language switch.
void TfrmZentaroSettings::selectLanguage(int AValue)
{
    const int index = IndexOfLastValue(SettingsLanguageChoices(), AValue);
    cbAplicationLanguage->setCurrentIndex(std::max(0, index));
}

// Returns the words as the list shows them, in its order. This is the dialog's working copy, which
// reaches the settings at the next save.
QStringList TfrmZentaroSettings::listedOmitWords() const
{
    QStringList words;
    for (int i = 0; i < lsSortOmitWords->count(); ++i)
        words << lsSortOmitWords->item(i)->text();
    return words;
}

// Changes the edit alone; the folder reaches the settings when they are saved. An empty answer,
// from a cancelled picker or a missing ChooseFolder, leaves the text as it was.
void TfrmZentaroSettings::browseFolder(QLineEdit* AEdit)
{
    const QString start = AEdit->text().trimmed();
    const QString chosen = ChooseFolder ? ChooseFolder(this, start) : QString();
    if (!chosen.isEmpty())
        AEdit->setText(QDir::toNativeSeparators(chosen));
}

// ---------------------------------------------------------------------------------------------
// Omitted words

void TfrmZentaroSettings::CollectOmitWordChanges()
{
    // Measured against the words the stored keys follow, so a word the user removed before the
    // reset is still put right by the rewrite.
    const TOmitWordChanges changes = OmitWordChanges(m_keyWords, listedOmitWords());
    // Both lists are replaced, not extended, so this can run after each edit without piling up
    // changes.
    slOmitWordAdd = changes.added;
    slOmitWordRemoved = changes.removed;
}

// Reached from the Add button and from Return in the edit. Nothing is written to the database
// here; the keys follow at the next save.
void TfrmZentaroSettings::btnSortOmitWordsAddClick()
{
    const QString word = dbeSortOmitWords->text().trimmed();
    if (!word.isEmpty()) {
        // Case is ignored, so "the" is refused when "The" is listed.
        if (listedOmitWords().contains(word, Qt::CaseInsensitive)) {
            ShowInformation(tx(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "This word already exists.")));
        } else {
            lsSortOmitWords->addItem(word);
            CollectOmitWordChanges();
        }
    }
    // Ready for the next word: typing replaces the selected text, both after an addition and after
    // a refusal.
    if (dbeSortOmitWords->isEnabled() && dbeSortOmitWords->isVisible()) {
        dbeSortOmitWords->setFocus();
        dbeSortOmitWords->selectAll();
    }
    // A new word is appended at the end, so selecting the last row shows it.
    if (lsSortOmitWords->count() > 0)
        lsSortOmitWords->setCurrentRow(lsSortOmitWords->count() - 1);
}

void TfrmZentaroSettings::btnSortOmitWordsRemoveClick()
{
    QListWidgetItem* item = lsSortOmitWords->currentItem();
    // The current item can be unselected, for instance after the selection was cleared. Requiring
    // both keeps a word from vanishing that the user does not see marked.
    if (!item || !item->isSelected())
        return;
    // Deleting a QListWidgetItem also takes it out of its list. The changes are collected
    // afterwards so that they see the shortened list.
    delete item;
    CollectOmitWordChanges();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmZentaroSettings::btnOKClick()
{
    if (!ExchangeSettingsControls(edSave))
        return;  // the rewrite failed and was reported; the dialog stays open
    // Has to follow the save, because it compares the opening values with the new settings.
    ApplySettingsToPages();
    accept();
}

// Saves and keeps the dialog open. The pages are not refreshed here; OK does that later from the
// opening values. A failed key rewrite has already been reported, so the result is not needed.
void TfrmZentaroSettings::btnApplyClick()
{
    ExchangeSettingsControls(edSave);
}

void TfrmZentaroSettings::btnCancelClick()
{
    reject();
}

// Cancel and the Escape key both end here, so either way the previews are undone.
void TfrmZentaroSettings::reject()
{
    // Whatever was not applied goes: the settings object returns to what was last stored (this
    // also takes back a "Restore Defaults"), the previewed skin and language go back.
    *Settings = m_storedSettings;
    // Comes after the settings were put back, so that the skin is taken from them and not from the
    // combo box.
    ApplySkinSelection(true);
    // Without a dispatcher the two values are equal, and the language part is skipped.
    const int active = DMHalvard && DMHalvard->siLangDispatcher ? DMHalvard->siLangDispatcher->activeLanguage()
                                                                : FActiveLanguage;
    if (active != FActiveLanguage) {
        // Hidden first, so the user does not watch the closing dialog being translated back.
        hide();
        {
            // ApplyLanguageAndLayout reads the language from the combo box, so the old one is
            // selected there first. Unblocked, the change would call that method a second time
            // through the handler.
            const QSignalBlocker blocker(cbAplicationLanguage);
            selectLanguage(FActiveLanguage);
        }
        ApplyLanguageAndLayout();
        if (TZentaroModulePage* page = asModulePage(collectionPage()))
            page->LanguageChanged();
    }
    QDialog::reject();
}

// Puts the defaults into the settings, then into the controls, and then previews them.
// m_storedSettings is left alone, so Cancel can still bring back the former settings, while OK or
// Apply stores the defaults.
void TfrmZentaroSettings::btnRestoreDefaultsClick()
{
    if (FfrmZentaroMain)
        FfrmZentaroMain->MngUserSettings(gaDefault);
    // The list still shows the user's words; the defaults are loaded next, then compared.
    ExchangeSettingsControls(edLoad);
    CollectOmitWordChanges();
    // Loading blocks the skin and language combo boxes, so their handlers did not run and both
    // previews are started by hand.
    ApplySkinSelection(false);
    ApplyLanguageAndLayout();
    SetControlHints(this);
}

void TfrmZentaroSettings::btnCheckForUpdateClick()
{
    if (CheckForUpdateHook)
        CheckForUpdateHook(this);
}

// Previews the chosen skin at once; the settings receive it when they are saved.
void TfrmZentaroSettings::cbSkinNameChange()
{
    if (!m_loading)
        ApplySkinSelection(false);
}

// Switches the whole program to the chosen language at once, not just this dialog. reject()
// switches back when the choice is not kept.
void TfrmZentaroSettings::cbAplicationLanguageChange()
{
    if (m_loading)
        return;
    ApplyLanguageAndLayout();
    SetControlHints(this);
}

// ---------------------------------------------------------------------------------------------
// Applying to the running program

THvxTDIChildForm* TfrmZentaroSettings::homePage() const
{
    // Null when there is no main window or no such page at the moment. The two methods below
    // follow the same rule, and their callers test for it.
    return FfrmZentaroMain ? FfrmZentaroMain->FfrmZentaroHome.data() : nullptr;
}

THvxTDIChildForm* TfrmZentaroSettings::collectionPage() const
{
    return FfrmZentaroMain ? FfrmZentaroMain->FfrmZentaroCollection.data() : nullptr;
}

THvxTDIChildForm* TfrmZentaroSettings::statisticsPage() const
{
    return FfrmZentaroMain ? FfrmZentaroMain->FfrmZentaroStatistics.data() : nullptr;
}

// With AFromSettings the main window applies its own skin; otherwise the skin selected in the
// combo box is previewed without writing it to the settings. Without a main window nothing
// happens.
void TfrmZentaroSettings::ApplySkinSelection(bool AFromSettings)
{
    if (!FfrmZentaroMain)
        return;
    if (AFromSettings) {
        FfrmZentaroMain->ApplySkin();
    } else {
        const QString name = cbSkinName->currentData().toString();
        const ColorScheme& scheme = ColorScheme::applyToApplication(name);
        FfrmZentaroMain->setPalette(scheme.palette());
        FfrmZentaroMain->Ribbon->setColorScheme(name);
        FfrmZentaroMain->Ribbon->setRibbonStyle(SkinStyleFromName(name));
        if (DMHalvard)
            DMHalvard->SkinController.SkinName = name;
        const QString current = DMHalvard ? DMHalvard->SkinController.SkinName : name;
        // Either test is enough to call the scheme dark; the database label then turns white so
        // that it stays readable.
        const bool dark = ColorScheme::find(current).dark || IsDarkColorScheme(current);
        QPalette pal = FfrmZentaroMain->labCurrentDatabase->palette();
        pal.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        FfrmZentaroMain->labCurrentDatabase->setPalette(pal);
    }
    // Runs after both branches, so the dialog takes the scheme that is now in force, whichever way
    // it was chosen.
    setPalette(ColorScheme::current().palette());
    if (TZentaroModulePage* page = asModulePage(collectionPage()))
        page->SetFormColorStyle();
}

// Brings the stored sort keys in line with the listed words. True means that keys and words agree,
// or that no database is open; false means the rewrite threw an exception. m_keyWords then keeps
// its old value, so a later try starts from the same words.
bool TfrmZentaroSettings::ApplySortOmitWords()
{
    CollectOmitWordChanges();
    // Unchanged words cost no database work, which matters because each save passes through here.
    if (slOmitWordAdd.isEmpty() && slOmitWordRemoved.isEmpty())
        return true;
    // Empties both lists on each way out from here, so that a failed attempt leaves no half-used
    // changes behind.
    const auto clear = qScopeGuard([this] {
        slOmitWordAdd.clear();
        slOmitWordRemoved.clear();
    });
    const QStringList words = listedOmitWords();
    // Without an open collection there are no keys to rewrite: the words simply hold from now.
    if (!ZentaroDatabaseOpen()) {
        m_keyWords = words;
        return true;
    }
    THourglass hourglass;
    const QString status = tx(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Updating Records..."));
    // The maximum of 1 is a placeholder until the first progress call brings the real record
    // count.
    std::unique_ptr<HvxProgressBox> box = WaitUi().showProgress(status, 1);
    try {
        // Each progress call sets the total before the position: 50 of 200 sets the maximum to 200
        // and then moves the bar to 50.
        RewriteSortKeys(*DMZentaro->FDConnection1, {slOmitWordAdd, slOmitWordRemoved}, [&box](int done, int count) {
            box->setMaximum(count);
            box->setPosition(done);
            box->refresh();
        });
    } catch (const std::exception& e) {
        // Closes the progress box before the message appears, so the two are not on screen
        // together.
        box.reset();
        ShowError(ExceptionMessage(e));
        return false;
    }
    // Set after the rewrite has returned, because from then on the stored keys follow these words.
    m_keyWords = words;
    return true;
}

// Switches the running program to the language selected in the combo box and keeps the user's
// selections in this dialog and the pages. It returns without any change when the language file or
// the dispatcher is missing. Choosing a language, restoring the defaults and cancelling all lead
// here.
void TfrmZentaroSettings::ApplyLanguageAndLayout()
{
    const QString file = LanguageFilePath ? LanguageFilePath() : QString();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!DMHalvard || !DMHalvard->siLangDispatcher)
        return;
    THourglass hourglass;
    // Kept as the source text because it is translated twice: now in the old language, and after
    // the switch in the new one.
    const char* const status = QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Translating...");
    std::unique_ptr<HvxWaitBox> box = WaitUi().showStatus(tx(status));
    // Tells ApplySettingsToPages to do the remaining language work on OK. It stays set even if the
    // user switches back to the first language.
    FLanguageChanged = true;

    // The dialog's own combos and the pages' choosers keep their selections over the refill of
    // their translated lists; their handlers do not run meanwhile.
    const QStringList collectionHandlers = {QStringLiteral("cbViewBy"), QStringLiteral("cbParFilter1"),
                                            QStringLiteral("cbParFilter2"), QStringLiteral("cbParFilter3"),
                                            QStringLiteral("cbCumulativeBy")};
    const QStringList statisticsHandlers = {QStringLiteral("cbViewBy"), QStringLiteral("cbParFilter1"),
                                            QStringLiteral("cbParFilter2"), QStringLiteral("cbParFilter3"),
                                            QStringLiteral("parSortBy"), QStringLiteral("parItemsPerPage")};
    QWidget* collection = collectionPage();
    QWidget* statistics = statisticsPage();
    // The language combo box is not remembered here, since its selection is the value about to be
    // applied.
    const int skinIndex = cbSkinName->currentIndex();
    const int scrollIndex = cbScrollbarMode->currentIndex();
    {
        // This block sets the span of the holds: they start before the switch and end after the
        // last selection is restored, so no handler sees a half-filled list.
        const QSignalBlocker b1(cbSkinName), b2(cbScrollbarMode);
        const PageSignalsHeld collectionHeld(collection, collectionHandlers);
        const PageSignalsHeld statisticsHeld(statistics, statisticsHandlers);
        // Selections are kept by index and not by text, because the texts are about to change with
        // the language.
        const ComboSelections collectionSelections(
            collection, {QStringLiteral("cbViewBy"), QStringLiteral("cbCumulativeBy"), QStringLiteral("cbParFilterYear"),
                         QStringLiteral("cbParFilterDate1"), QStringLiteral("cbParFilterDate2"),
                         QStringLiteral("cbFilterParValue1"), QStringLiteral("cbFilterParValue2"),
                         QStringLiteral("cbFilterParQuantity1")});
        // The item's name label keeps its text. The filter caption and the item count are
        // not put back: the page writes them anew in the new language.
        QList<QPair<QPointer<QLabel>, QString>> labels;
        // The text is read before the switch, while the label still shows it.
        if (collection)
            for (const char* name : {"dblNameYear"})
                if (auto* l = pageChild<QLabel>(collection, QString::fromLatin1(name)))
                    labels.append({l, l->text()});
        const ComboSelections statisticsSelections(
            statistics, {QStringLiteral("cbViewBy"), QStringLiteral("cbParFilterYear"), QStringLiteral("cbParFilterDate1"),
                         QStringLiteral("cbParFilterDate2"), QStringLiteral("cbParFilter1"),
                         QStringLiteral("cbParFilter2"), QStringLiteral("cbParFilter3"),
                         QStringLiteral("cbFilterParValue1"), QStringLiteral("cbFilterParValue2"),
                         QStringLiteral("cbFilterParQuantity1"), QStringLiteral("parSortBy"),
                         QStringLiteral("parItemsPerPage")});

        DMHalvard->siLangDispatcher->setActiveLanguage(cbAplicationLanguage->currentData().toInt());
        // Every window takes its new texts now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // The box was opened with the old language's text, so its status is translated again after
        // the switch.
        box->setStatus(tx(status));
        box->refresh();
        if (DMZentaroTemp)
            DMZentaroTemp->InsertFilterParameters();

        cbSkinName->setCurrentIndex(skinIndex);
        cbScrollbarMode->setCurrentIndex(scrollIndex);
        // The page rebuilds its filter lists first; an index restored before that would be lost in
        // the refill.
        if (TZentaroModulePage* page = asModulePage(collection))
            page->SetFilterOptions();
        collectionSelections.restore();
        for (const auto& [label, text] : std::as_const(labels))
            if (label)
                label->setText(text);
        statisticsSelections.restore();
    }
}

// Passes changed custom field names on to one page. Anything that is not a module page, a null
// pointer included, is ignored.
void TfrmZentaroSettings::refreshCustomFieldNames(THvxTDIChildForm* APage)
{
    TZentaroModulePage* page = asModulePage(APage);
    if (!page)
        return;
    // The third custom field shows under its name; when the page's "View by" shows the old name,
    // it shows the new one afterwards.
    const auto shownName = [](const QString& name) {
        // The same rule as in setViewByCustom3Caption: a blank name shows as "Custom 3" and " Mint
        // " as "Mint". The texts have to agree for the comparison and the search below to work.
        return name.trimmed().isEmpty() ? tx(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom 3")).trimmed() : name.trimmed();
    };
    auto* viewBy = pageChild<QComboBox>(APage, QStringLiteral("cbViewBy"));
    QString restore;
    // Example: with no old name the list shows "Custom 3"; if that is selected and the field is
    // now called "Grade", "Grade" is selected afterwards. With another item selected, restore
    // stays empty and the selection is left to the page.
    if (viewBy && viewBy->currentText().trimmed() == shownName(FRenameCustom3))
        restore = shownName(Settings->RenameCustom3);
    // Held until the method returns, so neither the renaming nor the refill of the filters runs
    // the page's handlers.
    const PageSignalsHeld held(APage, {QStringLiteral("cbViewBy"), QStringLiteral("cbParFilter1"),
                                       QStringLiteral("cbParFilter2"), QStringLiteral("cbParFilter3")});
    page->SetCustomFieldName();
    if (viewBy && !restore.trimmed().isEmpty()) {
        // Searched by text, because the position of the item may differ in the rebuilt list. If it
        // is not found, an editable combo box at least shows the name.
        const int index = viewBy->findText(restore);
        if (index >= 0)
            viewBy->setCurrentIndex(index);
        else if (viewBy->isEditable())
            viewBy->setEditText(restore);
    }
    QComboBox* filters[3];
    int remembered[3];
    for (int i = 0; i < 3; ++i) {
        // Builds the names cbParFilter1 to cbParFilter3. A filter the page lacks is left null and
        // is skipped below.
        filters[i] = pageChild<QComboBox>(APage, QStringLiteral("cbParFilter%1").arg(i + 1));
        remembered[i] = filters[i] ? filters[i]->currentIndex() : -1;
    }
    page->SetFilterOptions();
    // Just the filters that the refill left blank get their old index back, and just if the new
    // list is long enough: an old index of 6 with four items is dropped.
    for (int i = 0; i < 3; ++i)
        if (filters[i] && filters[i]->currentText().trimmed().isEmpty() && remembered[i] < filters[i]->count())
            filters[i]->setCurrentIndex(remembered[i]);
}

// Compares the settings with the values taken at opening and refreshes the parts that differ, so
// unchanged settings cause no work. Pages that are not open are null and are passed over.
void TfrmZentaroSettings::ApplySettingsToPages()
{
    TZentaroModulePage* collection = asModulePage(collectionPage());
    TZentaroModulePage* statistics = asModulePage(statisticsPage());
    TZentaroModulePage* home = asModulePage(homePage());

    if (FCurrency != Settings->Currency || FDisplayFormat != Settings->DisplayFormatShow) {
        if (collection)
            collection->SetCurrencyFormat();
        if (statistics)
            statistics->SetCurrencyFormat();
    }
    // The mode also reaches the main window and two further forms, which are not module pages and
    // are therefore handled apart from the loop.
    if (FScrollbarMode != Settings->ScrollbarMode) {
        if (FfrmZentaroMain)
            FfrmZentaroMain->SetScrollbarMode();
        for (TZentaroModulePage* page : {home, collection, statistics})
            if (page)
                page->SetScrollbarMode();
        if (FfrmZentaroMain && FfrmZentaroMain->FfrmZentaroCollectionAddSingle)
            FfrmZentaroMain->FfrmZentaroCollectionAddSingle->SetScrollbarMode();
        if (FfrmZentaroMain && FfrmZentaroMain->FfrmZentaroImportDataFromWeb)
            FfrmZentaroMain->FfrmZentaroImportDataFromWeb->SetScrollbarMode();
    }
    // The home page has its own box for the same setting; it is set without comparing so that the
    // two show the same state.
    if (QWidget* page = homePage())
        if (auto* check = pageChild<QCheckBox>(page, QStringLiteral("chkShowHomeModule")))
            check->setChecked(chkStartHomeModule->isChecked());
    // One changed name is enough to refresh both pages, because SetCustomFieldName renews the
    // names of a page as a whole.
    if (FRenameCustomCode != Settings->RenameCustomCode || FRenameCatalog != Settings->RenameCatalog
        || FRenameCatalog2 != Settings->RenameCatalog2 || FRenameCustom1 != Settings->RenameCustom1
        || FRenameCustom2 != Settings->RenameCustom2 || FRenameCustom3 != Settings->RenameCustom3) {
        refreshCustomFieldNames(collectionPage());
        refreshCustomFieldNames(statisticsPage());
    }
    if (FSynchroDisableNotifications != Settings->SynchroDisableNotifications && FfrmZentaroMain)
        FfrmZentaroMain->SetSynchroButton(FfrmZentaroMain->GetSynchroStatus());
    // Leaves the screen before the language work starts; btnOKClick calls accept() when this
    // method returns.
    hide();
    // The preview has already switched the texts on screen. What is left are the names held by the
    // data modules, which go first, so that the pages and the main window find them updated.
    if (FLanguageChanged) {
        if (DMZentaroList) {
            // A catalog server that fails leaves the names it gives as they were; the program's
            // own texts follow the language all the same.
            try {
                DMZentaroList->UpdateLanguage();
            } catch (const std::exception& e) {
                ShowError(ExceptionMessage(e));
            }
        }
        if (DMZentaroTemp)
            DMZentaroTemp->UpdateLanguage();
        if (collection)
            collection->LanguageChanged();
        if (statistics)
            statistics->LanguageChanged();
        if (FfrmZentaroMain)
            FfrmZentaroMain->LanguageChanged();
    }
}
