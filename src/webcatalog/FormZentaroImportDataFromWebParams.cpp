/*
 * Asks for the country, keyword, year and picture choice of a catalog search and turns them into
 * the FPar values and a record count. Three combo boxes show in-memory lists from the catalog
 * server; a new country or keyword requests the lists that depend on it, and each box carries the
 * ID of its choice in a dynamic property so that it survives a refill. Opening runs from a timer:
 * load the lists, then put back the remembered choices. AcceptSearchParams() ends the dialog,
 * first asking for a set of years when the count is too high.
 */
#include "webcatalog/FormZentaroImportDataFromWebParams.h"

#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "webcatalog/FormZentaroImportDataFromWebDownloadOptions.h"
#include "webcatalog/FormZentaroImportDataFromWebSelectCountry.h"
#include "webcatalog/FormZentaroImportDataFromWebSelectKeyword.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Dynamic property of a box holding the ID of its chosen entry; it can outlast the visible choice,
// see syncBox().
const char* const kKeyProperty = "zentaroKey";
const QString kCountryBox = QStringLiteral("dbeParCountry");
const QString kKeywordBox = QStringLiteral("dbeParKeywords");
const QString kSortIndex = QStringLiteral("SortFields");
}  // namespace

TfrmZentaroImportDataFromWebParams::TfrmZentaroImportDataFromWebParams(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroImportDataFromWebParams"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    cdsQAPICountry = createList("cdsQAPICountry", 250, 250);
    cdsQAPIKeywords = createList("cdsQAPIKeywords", 250, 250);
    cdsQAPIYears = createList("cdsQAPIYears", 10, 20);

    auto box = [this](QComboBox*& b, const char* name) {
        b = new QComboBox(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(260);
        b->installEventFilter(this);
        // QComboBox sends activated for a choice by the user and not for setCurrentIndex(), so
        // syncBox() does not end up here. The lambda copies the pointer, which is why b is
        // assigned above.
        connect(b, &QComboBox::activated, this, [this, b](int index) { boxChosen(b, index); });
    };
    box(dbeParCountry, "dbeParCountry");
    box(dbeParKeywords, "dbeParKeywords");
    box(dbeParIssuedYear, "dbeParIssuedYear");
    bindBox(dbeParCountry, cdsQAPICountry, dsQAPICountry, 320);
    bindBox(dbeParKeywords, cdsQAPIKeywords, dsQAPIKeywords, 300);
    bindBox(dbeParIssuedYear, cdsQAPIYears, dsQAPIYears, 150);
    // Arabic names read from the right.
    if (GetLanguageCode(Settings->ApplicationLanguage) == QLatin1String("ar")) {
        dbeParCountry->setLayoutDirection(Qt::RightToLeft);
        dbeParKeywords->setLayoutDirection(Qt::RightToLeft);
    }

    auto tool = [this](QToolButton*& b, const char* name, QStyle::StandardPixmap icon) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
    };
    tool(btnSelectCountry, "btnSelectCountry", QStyle::SP_FileDialogContentsView);
    tool(btnSelectKeyword, "btnSelectKeyword", QStyle::SP_FileDialogContentsView);
    tool(btnClearCountry, "btnClearCountry", QStyle::SP_LineEditClearButton);
    tool(btnClearKeyword, "btnClearKeyword", QStyle::SP_LineEditClearButton);
    tool(btnClearYears, "btnClearYears", QStyle::SP_LineEditClearButton);

    chkParAdditionalImages = new QCheckBox(this);
    chkParAdditionalImages->setObjectName(QStringLiteral("chkParAdditionalImages"));
    chkParAdditionalImages->setChecked(true);
    labColnect = new QLabel(this);
    labColnect->setObjectName(QStringLiteral("labColnect"));
    labColnect->setCursor(Qt::PointingHandCursor);
    labColnect->installEventFilter(this);
    QPalette linkPalette = labColnect->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    labColnect->setPalette(linkPalette);

    auto button = [this](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // Without this a focused button would take Enter for itself instead of leaving it to the
        // default btnSearch.
        b->setAutoDefault(false);
    };
    button(btnSearch, "btnSearch");
    button(btnCancel, "btnCancel");
    button(btnClear, "btnClear");
    button(btnSelectYears, "btnSelectYears");
    btnSearch->setDefault(true);

    auto* grid = new QGridLayout;
    auto label = [this](const char* name, QWidget* buddy) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("labParCountry", dbeParCountry), 0, 0);
    grid->addWidget(dbeParCountry, 0, 1);
    grid->addWidget(btnSelectCountry, 0, 2);
    grid->addWidget(btnClearCountry, 0, 3);
    grid->addWidget(label("labParKeywords", dbeParKeywords), 1, 0);
    grid->addWidget(dbeParKeywords, 1, 1);
    grid->addWidget(btnSelectKeyword, 1, 2);
    grid->addWidget(btnClearKeyword, 1, 3);
    grid->addWidget(label("labParIssuedYear", dbeParIssuedYear), 2, 0);
    grid->addWidget(dbeParIssuedYear, 2, 1);
    grid->addWidget(btnClearYears, 2, 3);
    grid->addWidget(chkParAdditionalImages, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnClear);
    buttons->addWidget(btnSelectYears);
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(labColnect);
    layout->addStretch();
    layout->addLayout(buttons);
    // Keeps the dialog at its layout's size hint, so it follows the text lengths of a new language
    // and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    tmrFormShow = new QTimer(this);
    tmrFormShow->setObjectName(QStringLiteral("tmrFormShow"));
    tmrFormShow->setInterval(1);
    tmrFormShow->setSingleShot(true);
    connect(tmrFormShow, &QTimer::timeout, this, &TfrmZentaroImportDataFromWebParams::tmrFormShowTimer);

    connect(btnSearch, &QPushButton::clicked, this, [this] { AcceptSearchParams(false); });
    connect(btnSelectYears, &QPushButton::clicked, this, [this] { AcceptSearchParams(true); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClear, &QPushButton::clicked, this, &TfrmZentaroImportDataFromWebParams::btnClearClick);
    connect(btnClearCountry, &QToolButton::clicked, this, [this] { ClearBox(dbeParCountry); });
    connect(btnClearKeyword, &QToolButton::clicked, this, [this] { ClearBox(dbeParKeywords); });
    connect(btnClearYears, &QToolButton::clicked, this, [this] { ClearBox(dbeParIssuedYear); });
    connect(btnSelectCountry, &QToolButton::clicked, this, &TfrmZentaroImportDataFromWebParams::btnSelectCountryClick);
    connect(btnSelectKeyword, &QToolButton::clicked, this, &TfrmZentaroImportDataFromWebParams::btnSelectKeywordClick);
    retranslate();
}

TfrmZentaroImportDataFromWebParams::~TfrmZentaroImportDataFromWebParams() = default;

// The three lists share one set of fields, so syncBox() and boxChosen() can find the ID of each
// box by field name; only the text sizes differ. The dialog owns each list as its parent.
MemDataSet* TfrmZentaroImportDataFromWebParams::createList(const char* AName, int ANameSize, int ANameCountSize)
{
    auto* list = new MemDataSet(this);
    list->setObjectName(QLatin1String(AName));
    list->addFieldDef(QStringLiteral("ID"), DataType::String, 20);
    list->addFieldDef(QStringLiteral("NAME"), DataType::String, ANameSize);
    list->addFieldDef(QStringLiteral("REC_COUNT"), DataType::Integer);
    list->addFieldDef(QStringLiteral("NAME_COUNT"), DataType::String, ANameCountSize);
    list->addFieldDef(QStringLiteral("SORT"), DataType::Integer);
    list->createDataSet();
    return list;
}

void TfrmZentaroImportDataFromWebParams::bindBox(QComboBox* ABox, MemDataSet* AList, DataSetModel*& AModel,
                                                 int ADropDownWidth)
{
    AModel = new DataSetModel(AList, this);
    AModel->setColumns({QStringLiteral("NAME_COUNT")});
    AModel->setReadOnly(true);
    // The model is set before modelReset is connected to syncBox(), so the box handles a reset
    // first and syncBox() then puts its entry back.
    ABox->setModel(AModel);
    ABox->setModelColumn(0);
    ABox->setMaxVisibleItems(15);
    ABox->view()->setMinimumWidth(ADropDownWidth);
    ABox->setCurrentIndex(-1);
    // A reset of the list (a refill, a picker's filter) leaves the box on its chosen entry.
    connect(AModel, &QAbstractItemModel::modelReset, this, [this, ABox] { syncBox(ABox); });
    ui::applyScrollbarMode(ABox->view(), GetScrollbarMode());
}

// The three field labels are not members and are found by object name. The names here and in the
// constructor have to stay the same, since findChild() returns null for an unknown one.
void TfrmZentaroImportDataFromWebParams::retranslate()
{
    setWindowTitle(tr("Search Parameters"));
    findChild<QLabel*>(QStringLiteral("labParCountry"))->setText(tr("Country:"));
    findChild<QLabel*>(QStringLiteral("labParKeywords"))->setText(tr("Keyword:"));
    findChild<QLabel*>(QStringLiteral("labParIssuedYear"))->setText(tr("Year of Issue:"));
    chkParAdditionalImages->setText(tr("Import Additional Images"));
    labColnect->setText(tr("Catalog data: Colnect, the free online catalog for collectors"));
    btnSearch->setText(tr("Search"));
    btnCancel->setText(tr("Cancel"));
    btnClear->setText(tr("Clear"));
    btnSelectYears->setText(tr("Select Years"));
    btnSelectCountry->setToolTip(tr("Select Country"));
    btnSelectKeyword->setToolTip(tr("Select Keyword"));
}

void TfrmZentaroImportDataFromWebParams::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroImportDataFromWebParams::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tmrFormShow->stop();
    tmrFormShow->start();
    SetLabelHints(this);
    SetControlHints(this);
}

bool TfrmZentaroImportDataFromWebParams::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == labColnect) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave: {
            QFont font = labColnect->font();
            font.setUnderline(event->type() == QEvent::Enter);
            labColnect->setFont(font);
            break;
        }
        case QEvent::MouseButtonRelease:
            labColnectClick();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* box = qobject_cast<QComboBox*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The boxes are not editable, so these keys can stand for "no choice"; the event is
        // consumed so that the box does not handle it as well.
        if (box && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
            ClearBox(box);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the boxes

MemDataSet* TfrmZentaroImportDataFromWebParams::listOf(QComboBox* ABox) const
{
    if (ABox == dbeParCountry)
        return cdsQAPICountry;
    if (ABox == dbeParKeywords)
        return cdsQAPIKeywords;
    return cdsQAPIYears;
}

// Empty whenever the box shows nothing, even if the property still holds an ID waiting for a list
// that has it.
QString TfrmZentaroImportDataFromWebParams::BoxValue(QComboBox* ABox) const
{
    return ABox->currentIndex() < 0 ? QString() : ABox->property(kKeyProperty).toString();
}

void TfrmZentaroImportDataFromWebParams::syncBox(QComboBox* ABox)
{
    // A box keeps its chosen number across a refill of its list, and shows that entry again when
    // the new list has it.
    const QSignalBlocker blocker(ABox);
    const QString key = ABox->property(kKeyProperty).toString();
    MemDataSet* list = listOf(ABox);
    int row = -1;
    if (!key.isEmpty() && list->active()) {
        const int id = list->fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < list->recordCount() && row < 0; ++r)
            if (list->valueAt(r, id).toString() == key)
                row = r;
    }
    // Row -1 blanks the box but leaves the property alone. If the keyword with ID 7 is missing
    // from one country's list, the box is empty; once a later list has ID 7 again, it is shown.
    ABox->setCurrentIndex(row);
}

// The user's pick, SetBoxText() and ClearBox() all meet here. The new ID is stored before any
// request, because LoadSearchParamCounts() builds its queries from it. A request follows only for
// a changed country or keyword; a new year reloads nothing.
void TfrmZentaroImportDataFromWebParams::boxChosen(QComboBox* ABox, int AIndex)
{
    MemDataSet* list = listOf(ABox);
    // After a pick the box already stands on the new row, but the property still has the old ID,
    // so this is the previous choice.
    const QString before = BoxValue(ABox);
    const QString key = AIndex < 0 ? QString()
                                   : list->valueAt(AIndex, list->fieldIndex(QStringLiteral("ID"))).toString();
    {
        const QSignalBlocker blocker(ABox);
        ABox->setProperty(kKeyProperty, key);
        ABox->setCurrentIndex(AIndex);
    }
    // Picking the same entry again costs no request; m_syncing lets btnClearClick() empty the
    // boxes without a request for each.
    if (key == before || m_syncing)
        return;
    if (ABox == dbeParCountry)
        boxChanged(kCountryBox);
    else if (ABox == dbeParKeywords)
        boxChanged(kKeywordBox);
}

void TfrmZentaroImportDataFromWebParams::SetBoxText(QComboBox* ABox, const QString& AText)
{
    // A text that is not in the list gives -1 and so clears the box, for instance a remembered
    // entry whose wording has changed since.
    boxChosen(ABox, AText.isEmpty() ? -1 : ABox->findText(AText, Qt::MatchExactly));
}

void TfrmZentaroImportDataFromWebParams::ClearBox(QComboBox* ABox)
{
    boxChosen(ABox, -1);
}

void TfrmZentaroImportDataFromWebParams::boxChanged(const QString& AChangedControl)
{
    FormControlsDisabled disabled(nullptr, this);
    // Caught here because an exception must not leave a slot into Qt's event loop. After a failed
    // request the lists are as before, but the box keeps its new choice.
    try {
        LoadSearchParamCounts(AChangedControl, false);
    } catch (const EHttpError& e) {
        ShowError(e.message());
    } catch (const EConvertError& e) {
        ShowError(e.message());
    }
}

// ---- the count lists

TfrmZentaroImportDataFromWebParams::CountRows TfrmZentaroImportDataFromWebParams::ParseCountList(const QString& AText,
                                                                                               bool AYears)
{
    CountRows rows;
    QStringList entries, fields;
    ParseQAPIList(AText, entries);
    for (const QString& entry : std::as_const(entries)) {
        SplitToList(entry, fields, u',');
        // An entry that is too short or has a blank first field is skipped, while a bad count
        // further down throws and discards the whole reply.
        if (fields.size() < (AYears ? 3 : 4) || TrimText(fields[0]).isEmpty())
            continue;
        CountRow row;
        row.id = DecodeQAPIIdentifierField(fields[0]);
        QString count;
        // A year entry has three fields: the year, serving as both ID and name, the display text
        // and the count. Country and keyword entries have four: ID, name, display text and count.
        if (AYears) {
            row.name = DecodeQAPITextField(fields[0]);
            row.nameCount = DecodeQAPITextField(fields[1]);
            count = DecodeQAPIIdentifierField(fields[2]);
            // A name that is not a number leaves sort unset, which RefillList() stores as a null
            // SORT.
            if (IsNumericText(row.name)) {
                bool ok = false;
                const int year = row.name.toInt(&ok);
                if (ok)
                    row.sort = year;
            }
        } else {
            row.name = DecodeQAPITextField(fields[1]);
            row.nameCount = DecodeQAPITextField(fields[2]);
            count = DecodeQAPIIdentifierField(fields[3]);
            // The same value for each row, so the index on SORT;NAME_COUNT orders these lists by
            // their display text.
            row.sort = 1;
        }
        bool ok = false;
        row.recCount = count.toInt(&ok);
        if (!ok)
            throw EConvertError(tr("The catalog server sent a record count that is not a whole number: \"%1\".")
                                    .arg(count.left(40)));
        rows.push_back(std::move(row));
    }
    return rows;
}

void TfrmZentaroImportDataFromWebParams::RefillList(MemDataSet& AList, const CountRows& ARows, bool AYears)
{
    AList.setIndexName(QString());
    if (AList.hasIndex(kSortIndex))
        AList.deleteIndex(kSortIndex);
    AList.emptyDataSet();
    for (const CountRow& row : ARows)
        AList.appendRecord({row.id, row.name, row.recCount, row.nameCount,
                            row.sort ? QVariant(*row.sort) : QVariant()});
    // The integer SORT matters for three-digit years: as a number 995 is below 1995, as text it
    // would be above.
    if (AYears)
        AList.addIndex(kSortIndex, QStringLiteral("SORT;NAME_COUNT"), QStringLiteral("SORT;NAME_COUNT"));
    else
        AList.addIndex(kSortIndex, QStringLiteral("SORT;NAME_COUNT"));
    AList.setIndexName(kSortIndex);
    AList.first();
}

bool TfrmZentaroImportDataFromWebParams::HasId(const CountRows& ARows, const QString& AId)
{
    if (AId.isEmpty())
        return false;
    return std::any_of(ARows.begin(), ARows.end(), [&](const CountRow& row) { return row.id == AId; });
}

// Chooses its requests by which boxes are filled and which one changed. AFull loads countries and
// keywords and leaves the years; any other call leaves the country list and renews the years, in
// some cases the keywords too. Exceptions from the request or from ParseCountList() pass through
// to the caller.
void TfrmZentaroImportDataFromWebParams::LoadSearchParamCounts(const QString& AChangedControl, bool AFull)
{
    HourGlass hourGlass;
    const QString countryText = TrimText(dbeParCountry->currentText());
    const QString keywordText = TrimText(dbeParKeywords->currentText());
    const QString country = BoxValue(dbeParCountry);
    const QString keyword = BoxValue(dbeParKeywords);
    // After a change of country the keyword is held back from the query, because the keyword list
    // itself has to be loaded anew for that country.
    const bool countryChanged = AChangedControl == kCountryBox;
    const QString query = BuildQAPICountListParams(countryText.isEmpty() ? QString() : country,
                                                   !keywordText.isEmpty() && !countryChanged ? keyword : QString(),
                                                   AFull, GetLanguageCode(Settings->ApplicationLanguage));

    // Every reply is read and converted before any list changes: a failure keeps all three.
    std::optional<CountRows> countries, keywords, years;
    QString first, second;
    if (AFull) {
        SplitQAPITwoLists(QAPIGet(QLatin1String(kPathQAPISearchParamsCountList), query, TQAPIReplyForm::TwoLists),
                          first, second);
        countries = ParseCountList(first, false);
        keywords = ParseCountList(second, false);
    } else if (countryText.isEmpty() && keywordText.isEmpty()) {
        keywords = ParseCountList(QAPIGet(QLatin1String(kPathQAPISearchParamsCountList), query, TQAPIReplyForm::List),
                                  false);
        // An empty list, unlike an unset optional, makes the refill below clear the years: without
        // country or keyword none are offered.
        years = CountRows();
    } else if (!countryText.isEmpty() && (keywordText.isEmpty() || countryChanged)) {
        SplitQAPITwoLists(QAPIGet(QLatin1String(kPathQAPISearchParamsCountList), query, TQAPIReplyForm::TwoLists),
                          first, second);
        keywords = ParseCountList(first, false);
        // The keyword box shows its keyword again when the new list has it: then the years of
        // the pair.
        if (HasId(*keywords, dbeParKeywords->property(kKeyProperty).toString())) {
            // The property is read instead of BoxValue(), which is empty while the box is blank;
            // so a keyword that the previous country's list lacked can return with this one.
            const QString pair = BuildQAPICountListParams(country, dbeParKeywords->property(kKeyProperty).toString(),
                                                          false, QString());
            SplitQAPITwoLists(QAPIGet(QLatin1String(kPathQAPISearchParamsCountList), pair, TQAPIReplyForm::TwoLists),
                              first, second);
        }
        years = ParseCountList(second, true);
    } else if (!countryChanged) {
        // A keyword is chosen and the country did not change, so only the years are renewed and
        // the keyword list stays as it is.
        years = ParseCountList(QAPIGet(QLatin1String(kPathQAPISearchParamsCountList), query, TQAPIReplyForm::List),
                               true);
    } else {
        keywords = ParseCountList(QAPIGet(QLatin1String(kPathQAPISearchParamsCountList), query, TQAPIReplyForm::List),
                                  false);
        // Reached when the country was cleared with a keyword still chosen. The query above names
        // neither of them, so the years need a second one with the keyword alone.
        const QString bare = BuildQAPICountListParams(QString(), keyword, false, QString());
        years = ParseCountList(QAPIGet(QLatin1String(kPathQAPISearchParamsCountList), bare, TQAPIReplyForm::List),
                               true);
    }

    {
        DataSet::ControlsDisabled frozen{cdsQAPICountry, cdsQAPIKeywords, cdsQAPIYears};
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        if (countries)
            RefillList(*cdsQAPICountry, *countries, false);
        if (keywords)
            RefillList(*cdsQAPIKeywords, *keywords, false);
        if (years)
            RefillList(*cdsQAPIYears, *years, true);
    }
    syncBox(dbeParCountry);
    syncBox(dbeParKeywords);
    syncBox(dbeParIssuedYear);
}

// ---- opening, choosing, accepting

void TfrmZentaroImportDataFromWebParams::tmrFormShowTimer()
{
    tmrFormShow->stop();
    FormControlsDisabled disabled(nullptr, this);
    try {
        // A failure is shown and the opening goes on with whatever lists are there.
        LoadSearchParamCounts(QString(), true);
    } catch (const EHttpError& e) {
        ShowError(e.message());
    } catch (const EConvertError& e) {
        ShowError(e.message());
    }
    if (DMZentaroList) {
        try {
            DMZentaroList->QAPIUpdateLookupData(false);
        } catch (const EHttpError& e) {
            ShowError(e.message());
        }
    }
    if (Settings->SaveQAPISearchParameters && DMZentaroTemp) {
        // The order matters. Setting the country reloads the keywords and years, so the keyword
        // has to be looked up afterwards in the new list, and the year after both. The saved
        // strings are display texts, which SetBoxText() matches exactly.
        const std::pair<QComboBox*, QString> remembered[] = {
            {dbeParCountry, DMZentaroTemp->FImportDataFromWebParamsCountry},
            {dbeParKeywords, DMZentaroTemp->FImportDataFromWebParamsKeyword},
            {dbeParIssuedYear, DMZentaroTemp->FImportDataFromWebParamsYear},
        };
        for (const auto& [box, text] : remembered)
            if (!TrimText(text).isEmpty())
                SetBoxText(box, text);
        chkParAdditionalImages->setChecked(DMZentaroTemp->FImportDataFromWebParamsAdditionalImage);
    }
}

void TfrmZentaroImportDataFromWebParams::btnClearClick()
{
    {
        // Clearing the boxes one by one would send requests for combinations that are gone a
        // moment later. With m_syncing set, the single boxChanged() below does the work, taking
        // the branch for two empty boxes.
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        ClearBox(dbeParCountry);
        ClearBox(dbeParKeywords);
        ClearBox(dbeParIssuedYear);
    }
    // The keyword and year lists narrowed by the old choice are loaded again for no choice.
    boxChanged(kCountryBox);
    dbeParCountry->setFocus();
}

// The picker works on the same list the box shows, so the accepted entry is the list's current
// row. Otherwise the list is moved to the entry named by FCountryLocate, which starts as the box's
// text; if that is empty, the list stays where it is. FRunPicker, when set, runs in place of
// exec().
void TfrmZentaroImportDataFromWebParams::openPicker(TZentaroParamPicker& APicker, QComboBox* ABox)
{
    MemDataSet* list = listOf(ABox);
    APicker.FCountryLocate = TrimText(ABox->currentText());
    const int result = FRunPicker ? FRunPicker(APicker) : APicker.exec();
    if (result == QDialog::Accepted && list->currentRow() >= 0) {
        SetBoxText(ABox, list->fieldByName(QStringLiteral("NAME_COUNT")).asString());
    } else if (!APicker.FCountryLocate.isEmpty()) {
        list->locate(QStringLiteral("NAME_COUNT"), APicker.FCountryLocate);
    }
}

void TfrmZentaroImportDataFromWebParams::btnSelectCountryClick()
{
    TfrmZentaroImportDataFromWebSelectCountry picker(cdsQAPICountry, this);
    openPicker(picker, dbeParCountry);
}

void TfrmZentaroImportDataFromWebParams::btnSelectKeywordClick()
{
    TfrmZentaroImportDataFromWebSelectKeyword picker(cdsQAPIKeywords, this);
    openPicker(picker, dbeParKeywords);
}

void TfrmZentaroImportDataFromWebParams::labColnectClick()
{
    const QUrl address(TrimText(Settings->ColnectSiteAddress));
    if (address.isValid() && !address.isEmpty())
        OpenUrl(address);
}

// Checks that a country or keyword is given, works out the count, lets the years be narrowed if
// needed, and only then fills the other results and closes. Cancelling the year dialog keeps this
// one open, with FParIssuedYears already cleared.
void TfrmZentaroImportDataFromWebParams::AcceptSearchParams(bool ASelectYears)
{
    const bool countryEmpty = TrimText(dbeParCountry->currentText()).isEmpty();
    const bool keywordEmpty = TrimText(dbeParKeywords->currentText()).isEmpty();
    const bool yearEmpty = TrimText(dbeParIssuedYear->currentText()).isEmpty();
    if (countryEmpty && keywordEmpty) {
        ShowInformation(tr("Please select country or keyword first."));
        dbeParCountry->setFocus();
        return;
    }
    FParIssuedYears.clear();
    int count = 0;
    // Leaves ACount alone when the ID is not in the list, so the count of the box before it
    // stands.
    auto countOf = [](MemDataSet* AList, const QString& AId, int& ACount) {
        const QVariant found = AList->lookup(QStringLiteral("ID"), AId, QStringLiteral("REC_COUNT"));
        if (found.isNull() || !found.isValid())
            return false;
        ACount = found.toInt();
        return true;
    };
    // Each filled box overwrites the count of the one before, because its list was loaded for the
    // earlier choices. With 12000 for the country, 800 for the keyword and 40 for the year the
    // result is 40, not a sum.
    if (!countryEmpty)
        countOf(cdsQAPICountry, BoxValue(dbeParCountry), count);
    if (!keywordEmpty)
        countOf(cdsQAPIKeywords, BoxValue(dbeParKeywords), count);
    if (!yearEmpty && countOf(cdsQAPIYears, BoxValue(dbeParIssuedYear), count)) {
        const QString year = TrimText(BoxValue(dbeParIssuedYear));
        // ID 0 stays out of the year filter, though its count is used.
        if (year != QLatin1String("0"))
            FParIssuedYears = year;
    }

    // The year dialog opens only if no year is chosen and either it was asked for or the count
    // exceeds the limit. A chosen year skips it even above the limit.
    if (!((!ASelectYears && count <= kSearchLimit) || !yearEmpty)) {
        TfrmZentaroImportDataFromWebDownloadOptions years(this);
        // Both values have to be there before the dialog shows, since it fills its list on showing
        // and Select All uses the total.
        years.dsQAPIYears = cdsQAPIYears;
        years.FRecordCountAll = count;
        const int result = FRunSelectYears ? FRunSelectYears(years) : years.exec();
        if (result != QDialog::Accepted)
            return;
        count = years.FRecordCount;
        const QString unknown = tr("Unknown");
        // Ticked entries "1995 (120)" and "995 (3)" become "1995,995". The entry of unknown years
        // is told by the translated word in its text, not by its ID.
        for (const QString& entry : years.CheckedYears()) {
            if (!FParIssuedYears.isEmpty())
                FParIssuedYears += u',';
            // The year is the entry's first four characters; a three-digit year leaves no blank.
            FParIssuedYears += entry.contains(unknown) ? QStringLiteral("UnknownYear") : TrimText(entry.left(4));
        }
    }

    FParCountry = countryEmpty ? QString() : BoxValue(dbeParCountry);
    FParKeywords = keywordEmpty ? QString() : BoxValue(dbeParKeywords);
    FParAdditionalImages = chkParAdditionalImages->isChecked();
    FCoinCount = count;
    // Display texts are kept here, not IDs, because tmrFormShowTimer() looks the entries up by
    // text. They are stored whether or not SaveQAPISearchParameters is on; that setting is checked
    // when they are restored.
    if (DMZentaroTemp) {
        if (!countryEmpty)
            DMZentaroTemp->FImportDataFromWebParamsCountry = dbeParCountry->currentText();
        if (!keywordEmpty)
            DMZentaroTemp->FImportDataFromWebParamsKeyword = dbeParKeywords->currentText();
        if (!yearEmpty)
            DMZentaroTemp->FImportDataFromWebParamsYear = dbeParIssuedYear->currentText();
        DMZentaroTemp->FImportDataFromWebParamsAdditionalImage = FParAdditionalImages;
    }
    accept();
}
