/*
 * Filters, marks and counts the rows of a record buffer the caller passes in, and maps column
 * names, search texts and ini values to the forms the review works with. No state is kept here
 * between calls; the dataset holds the filter, the marks and the current row. A filter request
 * passes through BuildFilter, which turns it into a predicate, and ApplyFilter, which installs
 * that predicate or takes the old one away. Counting goes through overAllRows and so ignores the
 * filter, while SetAllMarks walks just the rows the filter lets through. These walks remember the
 * current row first and go back to it at the end.
 */
#include "webcatalog/ZentaroImportReview.h"

#include "platform/ini/IniFile.h"

#include <QCoreApplication>

#include <vector>

namespace ImportReview {

namespace {

// The order is tied to kSearchCaptions, which has one more entry in front: column i here belongs
// to caption i + 1. COMPOSITION is entry 7 here and "Composition" is caption 8, so a column added
// to one array needs its caption at the matching place in the other.
const char* const kSearchColumns[] = {
    "NAME",   "COU_NAME",  "SERIES",      "FIRST_ISSUED_YEAR", "LAST_ISSUED_YEAR", "DENOMINATION",
    "CURRENCY", "COMPOSITION", "WEIGHT",  "DIAMETER",          "EDGE",             "RIM",
    "SHAPE",  "ORIENTATION", "MINT",      "DISTRIBUTION",      "WORLD_COINS_NUMBER", "KEYWORDS",
};
// Upper bound of the one-column choice in SearchColumns; it follows the array, so the range check
// there needs no change when a column is added.
constexpr int kSearchColumnCount = int(std::size(kSearchColumns));

// Index 0 is the choice without a column of its own; the others line up with kSearchColumns
// shifted by one. The texts stay untranslated here and are only marked for translation.
const char* const kSearchCaptions[] = {
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Search By All Fields"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Name"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Country"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Series"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "First Year of Issue"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Last Year of Issue"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Denomination"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Currency"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Composition"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Weight"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Diameter"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Edge"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Rim"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Shape"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Orientation"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Mint"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Distribution"),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "World Coins No."),
    QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Keywords"),
};

// A LIKE pattern folded for case-blind matching once, matched against many values.
class FoldedLike
{
public:
    // Folding the pattern here means that a filter over many rows folds it once; matches() then
    // folds just the value. match() itself compares exactly, so both of its arguments must be
    // folded already.
    explicit FoldedLike(const QString& APattern) : m_pattern(APattern.toCaseFolded()) {}
    bool matches(const QString& AValue) const { return match(AValue.toCaseFolded(), m_pattern); }

    // The classic wildcard walk: on a mismatch go back to the last "%" and let it take one
    // character more. Linear in the usual case, never worse than value times pattern.
    static bool match(const QString& v, const QString& p)
    {
        // starP is the position of the last "%" seen, or -1 before the first; starV is where the
        // value goes on after the run that "%" has taken so far.
        qsizetype vi = 0, pi = 0, starP = -1, starV = 0;
        const qsizetype vn = v.size(), pn = p.size();
        while (vi < vn) {
            // The "%" test must come before the comparison of characters, or a "%" in the value
            // would use up the wildcard as an ordinary character. The "%" first takes nothing:
            // only pi moves on.
            if (pi < pn && p.at(pi) == u'%') {
                starP = pi++;
                starV = vi;
            } else if (pi < pn && (p.at(pi) == u'_' || p.at(pi) == v.at(vi))) {
                ++pi;
                ++vi;
            } else if (starP >= 0) {
                // Retry behind the last "%" with its run one longer. With value "xaab" and pattern
                // "%ab%", the "x" fails and starV becomes 1; "a" then matches but the second "a"
                // fails against "b", so starV becomes 2 and "ab" matches from there.
                pi = starP + 1;
                vi = ++starV;
            } else {
                return false;
            }
        }
        // The value is used up; what is left of the pattern may only be "%", since "_" and plain
        // characters each need a character.
        while (pi < pn && p.at(pi) == u'%')
            ++pi;
        return pi == pn;
    }

private:
    QString m_pattern;
};

int fieldIndexOf(const DataSet& ds, const char* name) { return ds.fieldIndex(QString::fromLatin1(name)); }

// Runs AWork over every row of the buffer with its filter off, then puts the filter back.
template <typename Work>
void overAllRows(DataSet& ds, Work&& AWork)
{
    // The filter state and the bookmark are taken before the filter goes off, because both
    // describe what the caller was looking at.
    const bool wasFiltered = ds.filtered();
    DataSet::ControlsDisabled frozen(ds);
    const DataSet::Bookmark place = ds.bookmark();
    if (wasFiltered)
        ds.setFiltered(false);
    ds.first();
    while (!ds.eof()) {
        // AWork answers whether to go on; false ends the walk early, and the filter and the row
        // are still put back below.
        if (!AWork())
            break;
        ds.next();
    }
    // The filter goes back on before the row is restored, so the final position is set among the
    // rows the caller had.
    if (wasFiltered)
        ds.setFiltered(true);
    if (place >= 0)
        ds.gotoBookmark(place);
}

} // namespace

// The index is that of the field list, so one column sits at AIndex - 1: index 1 gives NAME, 18
// gives KEYWORDS, and 19 or -1 give an empty list.
QStringList SearchColumns(int AIndex)
{
    QStringList out;
    if (AIndex == 0) {
        for (const char* c : kSearchColumns)
            out << QString::fromLatin1(c);
    } else if (AIndex >= 1 && AIndex <= kSearchColumnCount) {
        out << QString::fromLatin1(kSearchColumns[AIndex - 1]);
    }
    return out;
}

QStringList SearchFieldCaptions()
{
    QStringList out;
    for (const char* c : kSearchCaptions)
        out << QString::fromLatin1(c);
    return out;
}

QString SearchTextOf(const QString& ABoxText, const QString& APlaceholder)
{
    // The fully trimmed text serves only for the two tests. The answer is cut from the box text
    // itself, so "  Euro " gives "Euro " and a search can still ask for the trailing blank.
    const QString trimmed = ABoxText.trimmed();
    if (trimmed.isEmpty() || trimmed == APlaceholder.trimmed())
        return QString();
    qsizetype lead = 0;
    while (lead < ABoxText.size() && ABoxText.at(lead).isSpace())
        ++lead;
    return ABoxText.mid(lead);
}

bool LikeMatch(const QString& AValue, const QString& APattern) { return FoldedLike(APattern).matches(AValue); }

// Builds one predicate that joins the conditions with "and"; within the text search one matching
// column is enough. Cheap flag tests come first and the pattern match last.
DataSet::FilterFunction BuildFilter(const DataSet& ADataSet, const TImportReviewFilter& AFilter)
{
    // With nothing to test, an empty function is returned, which ApplyFilter takes as the sign to
    // switch filtering off.
    const bool search = !AFilter.searchText.isEmpty();
    if (!AFilter.quick.any() && !search && !AFilter.onlyChecked)
        return {};
    // Field positions are looked up once; the predicate reads the row being tested by them.
    const int inCollection = fieldIndexOf(ADataSet, "IN_COLLECTION");
    const int frontExists = fieldIndexOf(ADataSet, "IMAGE_FRONT_EXISTS");
    const int backExists = fieldIndexOf(ADataSet, "IMAGE_BACK_EXISTS");
    const int catalogCodes = fieldIndexOf(ADataSet, "CATALOG_CODES");
    const int checked = fieldIndexOf(ADataSet, "CHECKED");
    std::vector<int> columns;
    if (search)
        for (const QString& c : SearchColumns(AFilter.searchField)) {
            // Columns the dataset lacks are left out. If none remains, as with a searchField out
            // of range, a text search lets no row through.
            const int fi = ADataSet.fieldIndex(c);
            if (fi >= 0)
                columns.push_back(fi);
        }
    const TImportReviewQuickFilter quick = AFilter.quick;
    const bool onlyChecked = AFilter.onlyChecked;
    // The "%" on both sides make it a "contains" search: "eur" becomes "%eur%". Wildcards typed by
    // the user keep their meaning, so "19_5" also finds "1985".
    const FoldedLike like(QStringLiteral("%") + AFilter.searchText + QStringLiteral("%"));
    // Captures by value, because the dataset keeps the predicate after AFilter is gone. The field
    // positions are fixed here too, so a dataset whose fields change needs a new predicate.
    return [=](DataSet& ds) {
        // A missing column or a null IN_COLLECTION does not count as new; the value must really be
        // -1.
        if (quick.onlyNew && (inCollection < 0 || ds.field(inCollection).isNull() || ds.field(inCollection).asInteger() != -1))
            return false;
        if (quick.onlyWithImages
            && !((frontExists >= 0 && ds.field(frontExists).asBoolean()) || (backExists >= 0 && ds.field(backExists).asBoolean())))
            return false;
        if (quick.onlyWithCatalogNo && (catalogCodes < 0 || ds.field(catalogCodes).asString().isEmpty()))
            return false;
        if (onlyChecked && (checked < 0 || !ds.field(checked).asBoolean()))
            return false;
        if (!search)
            return true;
        // Null fields are skipped, so a search text of just "%" still needs at least one column
        // with a value.
        for (int fi : columns) {
            const Field& f = ds.field(fi);
            if (!f.isNull() && like.matches(f.asString()))
                return true;
        }
        return false;
    };
}

void ApplyFilter(DataSet& ADataSet, const TImportReviewFilter& AFilter)
{
    DataSet::FilterFunction predicate = BuildFilter(ADataSet, AFilter);
    if (!predicate) {
        ADataSet.setFiltered(false);
        ADataSet.setFilter({});
        return;
    }
    // A new predicate on a filtered dataset filters again at once; otherwise switching on does.
    ADataSet.setFilter(std::move(predicate));
    ADataSet.setFiltered(true);
}

// An inactive dataset or one without CHECKED counts as 0 marks, so callers need no check of their
// own.
int CountCheckedRows(DataSet& ADataSet)
{
    if (!ADataSet.active())
        return 0;
    const int checked = fieldIndexOf(ADataSet, "CHECKED");
    if (checked < 0)
        return 0;
    int n = 0;
    overAllRows(ADataSet, [&] {
        if (ADataSet.field(checked).asBoolean())
            ++n;
        return true;
    });
    return n;
}

bool AnyInCollection(DataSet& ADataSet)
{
    if (!ADataSet.active())
        return false;
    const int inCollection = fieldIndexOf(ADataSet, "IN_COLLECTION");
    if (inCollection < 0)
        return false;
    bool found = false;
    overAllRows(ADataSet, [&] {
        const Field& f = ADataSet.field(inCollection);
        // The walk stops at the first hit, so a later row cannot overwrite found with false. Null
        // is treated like -1 here: the row does not count.
        found = !f.isNull() && f.asInteger() != -1;
        return !found;
    });
    return found;
}

// The answer counts the rows visited, not those changed: with five rows of which two already carry
// the mark, three are posted and 5 is returned. AStep gets the same running number, starting at 1.
int SetAllMarks(DataSet& ADataSet, bool AChecked, const std::function<void(int)>& AStep)
{
    if (!ADataSet.active() || ADataSet.recordCount() == 0)
        return 0;
    const int checked = fieldIndexOf(ADataSet, "CHECKED");
    if (checked < 0)
        return 0;
    ADataSet.checkBrowseMode();
    DataSet::ControlsDisabled frozen(ADataSet);
    const DataSet::Bookmark place = ADataSet.bookmark();
    int walked = 0;
    ADataSet.first();
    while (!ADataSet.eof()) {
        if (ADataSet.field(checked).asBoolean() != AChecked) {
            ADataSet.edit();
            ADataSet.field(checked).setAsBoolean(AChecked);
            ADataSet.post();
        }
        ++walked;
        if (AStep)
            AStep(walked);
        ADataSet.next();
    }
    // Posting a mark can make a row fail a filter on CHECKED, so the remembered row may be gone
    // and is tested before going back.
    if (place >= 0 && ADataSet.bookmarkValid(place))
        ADataSet.gotoBookmark(place);
    return walked;
}

// Works from the list of IDs instead of walking the rows. IDs that are not found still count as
// steps, so three IDs with one unknown post two rows and return 3; an ID given twice is posted and
// counted twice.
int SetMarksOfIds(DataSet& ADataSet, const QStringList& AIds, bool AChecked, const std::function<void(int)>& AStep)
{
    if (!ADataSet.active() || ADataSet.recordCount() == 0)
        return 0;
    ADataSet.checkBrowseMode();
    DataSet::ControlsDisabled frozen(ADataSet);
    const DataSet::Bookmark place = ADataSet.bookmark();
    int walked = 0;
    for (const QString& id : AIds) {
        if (ADataSet.locate(QStringLiteral("ID"), id)) {
            ADataSet.edit();
            ADataSet.fieldByName(QStringLiteral("CHECKED")).setAsBoolean(AChecked);
            ADataSet.post();
        }
        ++walked;
        if (AStep)
            AStep(walked);
    }
    if (place >= 0 && ADataSet.bookmarkValid(place))
        ADataSet.gotoBookmark(place);
    return walked;
}

// The second part is left out when nothing is checked: 120 and 0 give "120 records", 120 and 3
// give "120 records  /  3 selected records".
QString RecordCountsText(int ARecords, int AChecked)
{
    const QString records = QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "records");
    if (AChecked == 0)
        return QString::number(ARecords) + u' ' + records;
    return QString::number(ARecords) + u' ' + records + QStringLiteral("  /  ") + QString::number(AChecked) + u' '
           + QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "selected records");
}

// Maps to a separate sort column where one is wanted: " name " gives "NAME_SORT" with
// ASettings.name on and "NAME" with it off. DENOMINATION takes its "_SORT" column whatever the
// settings say.
QString ColumnSortKey(const QString& AField, const TImportReviewSortSettings& ASettings)
{
    const QString key = AField.trimmed().toUpper();
    if (key.isEmpty() || key == QLatin1String("IMAGE_FRONT_SMALL") || key == QLatin1String("IMAGE_BACK_SMALL")
        || key == QLatin1String("IMAGE_ADD") || key == QLatin1String("CHECKED"))
        return QString();
    if (key == QLatin1String("WORLD_COINS_NUMBER") && ASettings.catalogAsInteger)
        return QStringLiteral("WORLD_COINS_NUMBER_K");
    if ((key == QLatin1String("NAME") && ASettings.name) || (key == QLatin1String("SERIES") && ASettings.series)
        || key == QLatin1String("DENOMINATION"))
        return key + QStringLiteral("_SORT");
    return key;
}

namespace {

// SkipEmptyParts drops empty pieces and the trim test those made of blanks: " NAME ; ;SERIES;"
// gives NAME and SERIES.
QStringList splitList(const QString& AText)
{
    QStringList out;
    for (const QString& s : AText.split(u';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// Keeps picture sizes within 0 to 2; any other number becomes 0. It is applied on reading and on
// writing, so a hand-edited ini value cannot get through.
int sizeOf(int AValue) { return AValue >= 0 && AValue <= 2 ? AValue : 0; }

} // namespace

// Without saved values the defaults give a sort by FIRST_ISSUED_YEAR, descending, since that field
// stands in both the sort list and the descending list. The view number is passed on unchecked,
// unlike the picture sizes.
TImportReviewViewSettings LoadViewSettings(const IniFile& AIni)
{
    const QString section = QString::fromLatin1(kSection);
    TImportReviewViewSettings s;
    s.sortFields = splitList(AIni.readString(section, QStringLiteral("IMPORT_DATASET_SORT_FIELDS"), QStringLiteral("FIRST_ISSUED_YEAR")));
    s.sortAscFields = splitList(AIni.readString(section, QStringLiteral("IMPORT_DATASET_SORT_ASC_FIELDS"), QString()));
    s.sortDescFields =
        splitList(AIni.readString(section, QStringLiteral("IMPORT_DATASET_SORT_DESC_FIELDS"), QStringLiteral("FIRST_ISSUED_YEAR")));
    s.view = AIni.readInteger(section, QStringLiteral("VIEW"), 1);
    s.pictureSizes[0] = sizeOf(AIni.readInteger(section, QStringLiteral("PICTURE1_SIZE"), 0));
    s.pictureSizes[1] = sizeOf(AIni.readInteger(section, QStringLiteral("PICTURE2_SIZE"), 0));
    s.pictureSizes[2] = sizeOf(AIni.readInteger(section, QStringLiteral("PICTURE3_SIZE"), 0));
    return s;
}

// Uses the same keys and the ";" separator that LoadViewSettings splits at. A view outside 0 to 2
// is stored as 0.
void SaveViewSettings(IniFile& AIni, const TImportReviewViewSettings& ASettings)
{
    const QString section = QString::fromLatin1(kSection);
    AIni.writeString(section, QStringLiteral("IMPORT_DATASET_SORT_FIELDS"), ASettings.sortFields.join(u';'));
    AIni.writeString(section, QStringLiteral("IMPORT_DATASET_SORT_ASC_FIELDS"), ASettings.sortAscFields.join(u';'));
    AIni.writeString(section, QStringLiteral("IMPORT_DATASET_SORT_DESC_FIELDS"), ASettings.sortDescFields.join(u';'));
    AIni.writeInteger(section, QStringLiteral("VIEW"), ASettings.view >= 0 && ASettings.view <= 2 ? ASettings.view : 0);
    AIni.writeInteger(section, QStringLiteral("PICTURE1_SIZE"), sizeOf(ASettings.pictureSizes[0]));
    AIni.writeInteger(section, QStringLiteral("PICTURE2_SIZE"), sizeOf(ASettings.pictureSizes[1]));
    AIni.writeInteger(section, QStringLiteral("PICTURE3_SIZE"), sizeOf(ASettings.pictureSizes[2]));
}

// Both mappings compare exactly: a height of 130 gives 2, but 129 or 131 gives 0.
int TableSizeOfRowHeight(int AHeight) { return AHeight == 130 ? 2 : AHeight == 100 ? 1 : 0; }
int CardSizeOfLines(int ALines) { return ALines == 8 ? 2 : ALines == 6 ? 1 : 0; }

} // namespace ImportReview
