// The collection page's saved filters: the state of the quick filters, the filter panel and
// the search box written under a name into the file of saved filters, and restored from it.
// The file's keys and list format: ZentaroSavedFilters.h; the name dialogs:
// FormZentaroCollectionFilterSave.h and FormZentaroCollectionFilterLoad.h.

#include "collection/FormZentaroCollection.h"

#include "collection/FormZentaroCollectionFilterLoad.h"
#include "collection/FormZentaroCollectionFilterSave.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "collection/ZentaroSavedFilters.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/CheckCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QValidator>

// Moves the state of the page's filter inputs between the controls and one named section of an INI
// file. Saving gathers each input into a map of strings and hands it to WriteSavedFilter. Loading
// lets restoreSavedFilter set the controls inside one ReloadScope, and the search runs once
// afterwards. The helpers in the unnamed namespace mostly come in pairs, one reading a control and
// one setting it, and both halves must agree on what an empty string means. Both name dialogs run
// through the replaceable function below.
std::function<int(QDialog&)> TfrmZentaroCollection::ExecFilterDialog = [](QDialog& ADialog) { return ADialog.exec(); };

namespace {

QString key(const char* AName)
{
    return QString::fromLatin1(AName);
}

// The IDs of the ticked rows of a quick-filter list in its order, leaving out the row AAllId.
QStringList tickedIds(const Query& AList, const QString& AAllId)
{
    QStringList ids;
    // A closed list, or one lacking either column, gives the same empty result as a list where
    // only the row AAllId is ticked.
    if (!AList.active())
        return ids;
    const int id = AList.fieldIndex(QStringLiteral("ID"));
    const int checked = AList.fieldIndex(QStringLiteral("CHECKED"));
    if (id < 0 || checked < 0)
        return ids;
    for (int row = 0; row < AList.recordCount(); ++row) {
        const QString rowId = AList.valueAt(row, id).toString();
        // Only a CHECKED value of exactly 1 counts. With AAllId "-1", ticked rows -1 and 3 and an
        // unticked row 5, the result is just "3".
        if (AList.valueAt(row, checked).toInt() == 1 && rowId != AAllId)
            ids << rowId;
    }
    return ids;
}

// Ticks the rows of a quick-filter list whose ID is in AValue's list; an empty value ticks
// only the row AAllId.
void restoreTicks(Query& AList, const QString& AValue, const QString& AAllId)
{
    if (!AList.active())
        return;
    const int id = AList.fieldIndex(QStringLiteral("ID"));
    const int checked = AList.fieldIndex(QStringLiteral("CHECKED"));
    if (id < 0 || checked < 0)
        return;
    // An empty value is how "all" is stored, because tickedIds never returns the ID of that row.
    const bool all = AValue.trimmed().isEmpty();
    const QStringList members = SplitSavedFilterList(AValue);
    // The loop walks the list's own cursor, so its controls are held off during the walk and the
    // bookmark puts the cursor back afterwards.
    DataSet::ControlsDisabled frozen(AList);
    const DataSet::Bookmark mark = AList.bookmark();
    for (AList.first(); !AList.eof(); AList.next()) {
        const QString rowId = AList.field(id).value().toString();
        // With members 3 and 5, row 3 gets 1 and row -1 gets 0; with an empty value it is the
        // other way round. If the value is not empty but none of its IDs is in the list any more,
        // no row ends up ticked, not even AAllId.
        const int want = (all ? rowId == AAllId : SavedFilterListContains(members, rowId)) ? 1 : 0;
        // Rows that already have the wanted state are not edited, so a post happens only for a
        // real change.
        if (AList.field(checked).asInteger() != want) {
            AList.edit();
            AList.field(checked).setAsInteger(want);
            AList.post();
        }
    }
    AList.gotoBookmark(mark);
}

// An item index that the choice offers; any other leaves the choice as it is.
void setIndex(QComboBox* ACombo, int AIndex)
{
    // An index of -1, which a combo box reports when nothing is selected, is outside this range
    // too and changes nothing.
    if (AIndex >= 0 && AIndex < ACombo->count())
        ACombo->setCurrentIndex(AIndex);
}

// The trimmed text, unless the box's own check would refuse it (then the box is emptied).
void setCheckedText(QLineEdit* AEdit, const QString& AText)
{
    QString text = AText.trimmed();
    // validate() takes both the text and the cursor position by reference and may change them,
    // hence the local copies.
    int pos = 0;
    // QLineEdit::setText() does not consult the validator, so the check has to be made here. Text
    // that is only Intermediate, such as a half-typed number, is refused as well.
    if (!text.isEmpty() && AEdit->validator() && AEdit->validator()->validate(text, pos) != QValidator::Acceptable)
        text.clear();
    AEdit->setText(text);
}

QString dateText(const QDateEdit* AEdit)
{
    // The minimum date stands for "no date" and is saved as an empty string; setDateText turns it
    // back.
    return AEdit->date() == AEdit->minimumDate() ? QString() : AEdit->text().trimmed();
}

void setDateText(QDateEdit* AEdit, const QString& AText)
{
    // The text is parsed with the box's display format, the same one that shaped it in dateText.
    // Text in another format gives an invalid date and so ends as "no date".
    const QDate date = QDate::fromString(AText.trimmed(), AEdit->displayFormat());
    AEdit->setDate(date.isValid() && date > AEdit->minimumDate() ? date : AEdit->minimumDate());
}

// The value of parameter filter AIndex: the ticked values that its lookup list holds exactly,
// or the free text; empty when neither editor is shown.
QString parameterValue(const TZentaroCollectionFilterPanel& APanel, size_t AIndex)
{
    const TCollectionCheckCombo* check = APanel.dbeFilterParCheck[AIndex];
    // isHidden() reports only whether the editor itself was hidden, so the value is still found
    // while a parent of the editor is not on screen.
    if (!check->isHidden()) {
        if (check->checkedText().trimmed().isEmpty())
            return QString();
        const QString caption = APanel.cbParFilter[AIndex]->currentText();
        Query* list = GetFilterParameterDataSet(caption);
        const QString field = GetFilterParameterField(caption);
        if (!list || field.isEmpty())
            return QString();
        // The lookup list may not have been opened yet. It is opened here only while the database
        // is open; otherwise the field index stays -1 and the value is saved as empty.
        if (!list->active() && DMZentaroList && ZentaroDatabaseOpen())
            DMZentaroList->OpenValueListsTogether({list});
        const int valueField = list->active() ? list->fieldIndex(field) : -1;
        if (valueField < 0)
            return QString();
        QStringList members;
        for (int item = 0; item < check->itemCount(); ++item) {
            if (!check->isChecked(item))
                continue;
            const QString description = check->description(item);
            // The comparison is exact and case-sensitive. With "A" and "C" ticked and a lookup
            // list of "A" and "B", only "A" is kept. Stopping at the first match keeps a value
            // that occurs twice in the lookup list from being saved twice.
            for (int row = 0; row < list->recordCount(); ++row)
                if (list->valueAt(row, valueField).toString() == description) {
                    members << list->valueAt(row, valueField).toString();
                    break;
                }
        }
        return JoinSavedFilterList(members);
    }
    if (!APanel.dbeFilterParEdit[AIndex]->isHidden())
        return APanel.dbeFilterParEdit[AIndex]->text().trimmed();
    return QString();
}

// Whether the filter parameter list has a parameter of exactly this name.
bool knownParameter(const QString& ACaption)
{
    // An empty caption means the filter is not used, and without the data module there is no list
    // to look in; both count as unknown.
    if (ACaption.isEmpty() || !DMZentaroTemp)
        return false;
    const MemDataSet* list = DMZentaroTemp->cdsFilterParameters;
    const int name = list->fieldIndex(QStringLiteral("ParameterName"));
    for (int row = 0; row < list->recordCount(); ++row)
        if (list->valueAt(row, name).toString() == ACaption)
            return true;
    return false;
}

} // namespace

void TfrmZentaroCollection::createSavedFilterActions()
{
    const QColor blue(0x2b, 0x6c, 0xb0);
    // The colour is captured by reference, which holds because the lambda is used only within this
    // method.
    auto action = [this, &blue](QAction*& a, const char* name, const QString& symbol) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(CollectionSymbolIcon(symbol, blue));
        addAction(a);
    };
    action(acnFiterSave, "acnFiterSave", QStringLiteral("\u21A7"));
    action(acnFilterLoad, "acnFilterLoad", QStringLiteral("\u21A5"));
    connect(acnFiterSave, &QAction::triggered, this, [this] { acnFiterSaveExecute(); });
    connect(acnFilterLoad, &QAction::triggered, this, [this] { acnFilterLoadExecute(); });
    // The filter panel must already exist here. As default actions, the two commands give their
    // buttons icon, text and trigger, so a click on a button and a trigger of the action take the
    // same path.
    FFilterPanel->btnFiterSave->setDefaultAction(acnFiterSave);
    FFilterPanel->btnFilterLoad->setDefaultAction(acnFilterLoad);
}

void TfrmZentaroCollection::acnFiterSaveExecute()
{
    TfrmZentaroCollectionFilterSave dialog(this);
    {
        // The file object lives only long enough to read the names. It is gone before the dialog
        // runs, and a new one is opened for writing.
        IniFile ini(Settings->IniUserFilters);
        ini.setAutoSave(false);
        dialog.slFilter = ini.sections();
    }
    dialog.cbFilters->addItems(dialog.slFilter);
    // Filling an empty combo box selects its first entry. Resetting the index and the text makes
    // the dialog open with a blank name, so that an existing filter is not overwritten by merely
    // confirming.
    dialog.cbFilters->setCurrentIndex(-1);
    dialog.cbFilters->setEditText(QString());
    if (ExecFilterDialog(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.FilterName();
    if (name.isEmpty())
        return;

    const TZentaroCollectionFilterPanel& panel = *FFilterPanel;
    // Every key is set on each save, with an empty string for an unused input, so the map always
    // describes the complete state.
    QMap<QString, QString> v;
    v[key("QuickStatus")] = JoinSavedFilterList(tickedIds(*tabViewByStatusList, QStringLiteral("-1")));
    v[key("QuickViewByItem")] = QString::number(GetViewByIndex());
    // In this list the row for everything has the translated word as its ID, unlike the status
    // list with its "-1".
    v[key("QuickViewByItemList")] = JoinSavedFilterList(tickedIds(*tabFilteredBy, tr("all")));
    v[key("ParFilterYear")] = QString::number(cbParFilterYear->currentIndex());
    v[key("FilterParIssuedYearFrom")] = dbeFilterParIssuedYearFrom->text().trimmed();
    v[key("FilterParIssuedYearTo")] = dbeFilterParIssuedYearTo->text().trimmed();
    v[key("ParFilterDate1")] = QString::number(cbParFilterDate1->currentIndex());
    v[key("FilterParDate1")] = dateText(dbeFilterParDate1);
    v[key("ParFilterDate2")] = QString::number(cbParFilterDate2->currentIndex());
    v[key("FilterParDate2")] = dateText(dbeFilterParDate2);
    QStringList tags;
    // Status entries are saved by their tags, not their captions, and only when the box shows some
    // text.
    if (!dbeFilterParStatus->checkedText().trimmed().isEmpty())
        for (qint64 tag : dbeFilterParStatus->checkedTags())
            tags << QString::number(tag);
    v[key("FilterParStatus")] = JoinSavedFilterList(tags);
    // The keys count from 1, the arrays from 0: index 0 gives ParFilter1 and ParFilter1Value. The
    // caption is saved instead of the index, so loading can look the parameter up by name.
    for (size_t i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        v[QStringLiteral("ParFilter") + n] = cbParFilter[i]->currentText();
        v[QStringLiteral("ParFilter") + n + QStringLiteral("Value")] = parameterValue(panel, i);
    }
    // Not to be confused with ParFilter1 above: that key holds the caption of a parameter filter,
    // this one the index of the first value filter's choice.
    v[key("FilterPar1")] = QString::number(cbFilterParValue1->currentIndex());
    v[key("FilterParType1")] = QString::number(dbeFilterParValueType1->currentIndex());
    v[key("FilterParValue1")] = dbeFilterParValue1->text().trimmed();
    v[key("FilterPar2")] = QString::number(cbFilterParValue2->currentIndex());
    v[key("FilterParType2")] = QString::number(dbeFilterParValueType2->currentIndex());
    v[key("FilterParValue2")] = dbeFilterParValue2->text().trimmed();
    v[key("FilterParQuantity1")] = QString::number(cbFilterParQuantity1->currentIndex());
    v[key("FilterParQuantityType1")] = QString::number(dbeFilterParQuantityType1->currentIndex());
    v[key("FilterParQuantityValue1")] = dbeFilterParQuantity1->text().trimmed();
    // The third mode is also what gets written when neither of the first two buttons is checked;
    // loading treats unknown values the same way.
    v[key("SearchLike")] = rbSearchLike1->isChecked() ? QStringLiteral("1")
        : rbSearchLike2->isChecked()                  ? QStringLiteral("2")
                                                      : QStringLiteral("3");
    v[key("FilterFields")] = QString::number(dbeFilterFields->currentIndex());
    v[key("FilterString")] = panel.typedSearch().trimmed();

    // A write can fail by a false result or by an exception. Both end in a message to the user,
    // and the inputs on the page stay as they are.
    try {
        IniFile ini(Settings->IniUserFilters);
        ini.setAutoSave(false);
        if (!WriteSavedFilter(ini, name, v))
            ShowError(tr("The file of saved filters cannot be written:") + QStringLiteral("\n") + Settings->IniUserFilters);
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroCollection::acnFilterLoadExecute()
{
    TfrmZentaroCollectionFilterLoad dialog(this);
    {
        IniFile ini(Settings->IniUserFilters);
        ini.setAutoSave(false);
        dialog.cbFilters->addItems(ini.sections());
    }
    // The first saved filter is preselected; with no saved filters the index is -1.
    dialog.cbFilters->setCurrentIndex(dialog.cbFilters->count() > 0 ? 0 : -1);
    if (ExecFilterDialog(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.FilterName();
    IniFile ini(Settings->IniUserFilters);
    ini.setAutoSave(false);
    // A cancelled dialog, an empty name or a failed restore all end before the search, so the rows
    // are not read again for them.
    if (name.isEmpty() || !restoreSavedFilter(ini, name))
        return;
    // The search runs as the search box's button does, with everything just restored.
    dbeFilterStringPropertiesButtonClick(0);
    ApplyViewByStatusChecks();
    // Focus goes to the list only when it can take it.
    if (dbgList->isVisible() && dbgList->isEnabled())
        dbgList->setFocus();
}

// Sets the inputs group by group from section AName and returns whether all of it went through. An
// exception ends the work at that point; groups set before it keep their new values, and the
// caller then skips the search.
bool TfrmZentaroCollection::restoreSavedFilter(const IniFile& AIni, const QString& AName)
{
    const auto text = [&](const char* AKey) { return AIni.readString(AName, key(AKey)); };
    const auto integer = [&](const char* AKey) { return SavedFilterInteger(AIni, AName, key(AKey)); };
    // The message is only remembered inside the scope and shown once the scope has closed, so the
    // message box does not open in the middle of the restore.
    QString failure;
    {
        ReloadScope scope(*this);
        try {
            // The quick filters: the status tree, the dimension, the "View by" list under them.
            restoreTicks(*tabViewByStatusList, text("QuickStatus"), QStringLiteral("-1"));
            fillStatusTree();
            const int viewBy = integer("QuickViewByItem");
            {
                // The combo's signals are blocked so that its change handlers do not run;
                // SetDataSetFilteredBy is called explicitly below instead. Unlike setIndex, this
                // check lets -1 through, meaning no dimension.
                const QSignalBlocker block(cbViewBy);
                if (viewBy >= -1 && viewBy < cbViewBy->count())
                    cbViewBy->setCurrentIndex(viewBy);
            }
            // Must follow the choice of the dimension and precede the ticks, because the ticks
            // belong to the rows of the list for that dimension.
            SetDataSetFilteredBy(true);
            restoreTicks(*tabFilteredBy, text("QuickViewByItemList"), tr("all"));

            // Year and dates.
            setIndex(cbParFilterYear, integer("ParFilterYear"));
            setCheckedText(dbeFilterParIssuedYearFrom, text("FilterParIssuedYearFrom"));
            setCheckedText(dbeFilterParIssuedYearTo, text("FilterParIssuedYearTo"));
            setIndex(cbParFilterDate1, integer("ParFilterDate1"));
            setDateText(dbeFilterParDate1, text("FilterParDate1"));
            setIndex(cbParFilterDate2, integer("ParFilterDate2"));
            setDateText(dbeFilterParDate2, text("FilterParDate2"));

            // The status choice of the panel.
            const QStringList tags = SplitSavedFilterList(text("FilterParStatus"));
            // Each item is set either way, so ticks left over from the previous state disappear.
            // An item with tag 4 is ticked only if the saved list contains "4".
            for (int item = 0; item < dbeFilterParStatus->itemCount(); ++item)
                dbeFilterParStatus->setChecked(item, SavedFilterListContains(tags, QString::number(dbeFilterParStatus->tag(item))));

            // The three parameter filters: a caption the parameter list no longer knows is dropped.
            QString captions[3];
            for (size_t i = 0; i < 3; ++i) {
                // The key is built in a temporary byte array, which lives until the end of the
                // statement and so outlasts the call that reads it.
                const QString caption = text(QStringLiteral("ParFilter%1").arg(i + 1).toLatin1().constData());
                captions[i] = knownParameter(caption) ? caption : QString();
            }
            // All three captions are settled first and passed together; the loop below then relies
            // on the parameter choices being in place.
            SetFilterOptions(captions[0], captions[1], captions[2]);
            for (size_t i = 0; i < 3; ++i) {
                // Has to come before the isHidden() tests below, since they decide by the shown
                // editor whether the value is a list of ticks or free text. When neither editor is
                // shown, the saved value is ignored.
                ShowFilterParameterEditor(cbParFilter[i], false);
                SetFilterHints();
                const QString value = text(QStringLiteral("ParFilter%1Value").arg(i + 1).toLatin1().constData());
                TCollectionCheckCombo* check = dbeFilterParCheck[i];
                if (!check->isHidden()) {
                    const QStringList members = SplitSavedParameterValues(value);
                    // The items must exist before they can be ticked. A saved value without a
                    // matching item is dropped.
                    FillFilterParameterCheckList(check);
                    for (int item = 0; item < check->itemCount(); ++item)
                        check->setChecked(item, SavedFilterListContains(members, check->description(item)));
                } else if (!dbeFilterParEdit[i]->isHidden()) {
                    dbeFilterParEdit[i]->setText(value.trimmed());
                }
            }

            // Value and quantity filters.
            setIndex(cbFilterParValue1, integer("FilterPar1"));
            setIndex(dbeFilterParValueType1, integer("FilterParType1"));
            setCheckedText(dbeFilterParValue1, text("FilterParValue1"));
            setIndex(cbFilterParValue2, integer("FilterPar2"));
            setIndex(dbeFilterParValueType2, integer("FilterParType2"));
            setCheckedText(dbeFilterParValue2, text("FilterParValue2"));
            setIndex(cbFilterParQuantity1, integer("FilterParQuantity1"));
            setIndex(dbeFilterParQuantityType1, integer("FilterParQuantityType1"));
            setCheckedText(dbeFilterParQuantity1, text("FilterParQuantityValue1"));

            // The search box: match mode, field, text (the prompt when none was saved).
            const QString like = text("SearchLike").trimmed();
            (like == QLatin1String("1") ? rbSearchLike1 : like == QLatin1String("2") ? rbSearchLike2 : rbSearchLike3)
                ->setChecked(true);
            setIndex(dbeFilterFields, integer("FilterFields"));
            dbeFilterString->setText(text("FilterString").trimmed());
            SetFilterStringPrompt(false);
        } catch (const TSavedFilterError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = ExceptionMessage(e);
        }
        // Runs after a failure too, so the status tree is filled again from the ticks as they
        // ended up.
        fillStatusTree();
    }
    if (failure.isEmpty())
        return true;
    ShowError(failure);
    return false;
}
