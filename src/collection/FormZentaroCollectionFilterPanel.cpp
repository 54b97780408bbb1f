// The collection page's filter panel: its inputs read into the filter state, its active
// colours, its parameter filters, the quick-filter caption and the panel's open state.

#include "collection/FormZentaroCollection.h"

#include "platform/ui/CheckCombo.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

namespace {

// The item data of a parameter choice: the parameter's own name.
constexpr int ParameterRole = Qt::UserRole;

QString dateEditText(const QDateEdit* e)
{
    return e->date() == e->minimumDate() ? QString() : e->date().toString(Qt::ISODate);
}

std::optional<double> moneyValue(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The lookup list of a parameter, or null (the parameter's own name).
Query* parameterList(const QString& AParameter)
{
    TDMZentaroList* l = DMZentaroList;
    if (!l)
        return nullptr;
    static const QHash<QString, Query* TDMZentaroList::*> lists = {
        {QStringLiteral("Country"), &TDMZentaroList::tabCountryInColl},
        {QStringLiteral("Series"), &TDMZentaroList::tabSeries},
        {QStringLiteral("Denomination"), &TDMZentaroList::tabDenomination},
        {QStringLiteral("Currency"), &TDMZentaroList::tabCurrency},
        {QStringLiteral("Mint"), &TDMZentaroList::tabMint},
        {QStringLiteral("Distribution"), &TDMZentaroList::tabDistribution},
        {QStringLiteral("Composition"), &TDMZentaroList::tabComposition},
        {QStringLiteral("Composition Details"), &TDMZentaroList::tabCompositionDetails},
        {QStringLiteral("Edge"), &TDMZentaroList::tabEdge},
        {QStringLiteral("Shape"), &TDMZentaroList::tabShape},
        {QStringLiteral("Rim"), &TDMZentaroList::tabRim},
        {QStringLiteral("Orientation"), &TDMZentaroList::tabOrientation},
        {QStringLiteral("Motif (Obverse)"), &TDMZentaroList::tabMotifObverse},
        {QStringLiteral("Motif (Reverse)"), &TDMZentaroList::tabMotifReverse},
        {QStringLiteral("Certified By"), &TDMZentaroList::tabCertifiedBy},
        {QStringLiteral("Album"), &TDMZentaroList::tabAlbum},
        {QStringLiteral("Location"), &TDMZentaroList::tabLocation1},
        {QStringLiteral("Group"), &TDMZentaroList::tabGroup},
        {QStringLiteral("Custom 3"), &TDMZentaroList::tabCustom3},
        {QStringLiteral("Purchased From"), &TDMZentaroList::tabPeoplePurchaseFromInColl},
        {QStringLiteral("Sold To"), &TDMZentaroList::tabPeopleSoldToInColl},
        {QStringLiteral("People"), &TDMZentaroList::tabPeopleInColl},
        {QStringLiteral("Condition"), &TDMZentaroList::tabConditionInColl},
        {QStringLiteral("Keyword"), &TDMZentaroList::tabKeywordsInColl},
    };
    const auto it = lists.constFind(AParameter);
    return it == lists.constEnd() ? nullptr : l->*(it.value());
}

// The field of a parameter's lookup list that holds the shown value.
QString parameterListField(const QString& AParameter)
{
    if (CollectionParameterByID(AParameter))
        return QStringLiteral("NAME");
    static const QHash<QString, QString> fields = {
        {QStringLiteral("Series"), QStringLiteral("SERIES")},
        {QStringLiteral("Denomination"), QStringLiteral("DENOMINATION")},
        {QStringLiteral("Currency"), QStringLiteral("CURRENCY")},
        {QStringLiteral("Mint"), QStringLiteral("MINT")},
        {QStringLiteral("Distribution"), QStringLiteral("DISTRIBUTION")},
        {QStringLiteral("Composition"), QStringLiteral("COMPOSITION")},
        {QStringLiteral("Composition Details"), QStringLiteral("COMPOSITION_DETAILS")},
        {QStringLiteral("Edge"), QStringLiteral("EDGE")},
        {QStringLiteral("Shape"), QStringLiteral("SHAPE")},
        {QStringLiteral("Rim"), QStringLiteral("RIM")},
        {QStringLiteral("Orientation"), QStringLiteral("ORIENTATION")},
        {QStringLiteral("Motif (Obverse)"), QStringLiteral("MOTIF_OBVERSE")},
        {QStringLiteral("Motif (Reverse)"), QStringLiteral("MOTIF_REVERSE")},
        {QStringLiteral("Album"), QStringLiteral("LOCATION_ALBUM")},
        {QStringLiteral("Album Page"), QStringLiteral("LOCATION_ALBUM_PAGE")},
        {QStringLiteral("Location"), QStringLiteral("LOCATION1")},
        {QStringLiteral("Group"), QStringLiteral("GROUP_NAME")},
        {QStringLiteral("Custom 3"), QStringLiteral("CUSTOM3")},
        {QStringLiteral("Condition"), QStringLiteral("CONDITION")},
        {QStringLiteral("Certified By"), QStringLiteral("CERTIFIED_BY")},
    };
    return fields.value(AParameter);
}

} // namespace

// The parameter's own name of a caption of the filter parameter list, in the language the list
// was filled in or in English; empty for none.
QString CollectionOwnParameterName(const QString& ACaption)
{
    for (const QString& n : CollectionParameterNames())
        if (n == ACaption || QCoreApplication::translate("TDMZentaroTemp", n.toLatin1().constData()) == ACaption)
            return n;
    return QString();
}

namespace {

TCollectionRenames userRenames()
{
    return {Settings->RenameCustomCode, Settings->RenameCatalog, Settings->RenameCatalog2,
            Settings->RenameCustom1,    Settings->RenameCustom2, Settings->RenameCustom3};
}

} // namespace

QByteArray CollectionNoPictureJpeg()
{
    // A plain coin outline on white, 175 x 175.
    QImage image(175, 175, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 4));
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    p.drawEllipse(QRectF(22.5, 22.5, 130, 130));
    p.setPen(QPen(QColor(0xD8, 0xD8, 0xD8), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(37.5, 37.5, 100, 100));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

void TfrmZentaroCollection::ReadFilterState()
{
    TCollectionFilterState& s = FFilterState;
    // Status tree: the ticked rows in the tree's order.
    s.statusListOpen = tabViewByStatusList->active();
    s.statusChecked.clear();
    if (s.statusListOpen) {
        const int id = tabViewByStatusList->fieldIndex(QStringLiteral("ID"));
        const int checked = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < tabViewByStatusList->recordCount(); ++row)
            if (tabViewByStatusList->valueAt(row, checked).toInt() == 1)
                s.statusChecked << tabViewByStatusList->valueAt(row, id).toLongLong();
    }
    // "View by" list.
    s.viewByIndex = GetViewByIndex();
    s.viewByChecked.clear();
    s.allWord = tr("all");
    s.undefinedWord = tr("undefined");
    if (tabFilteredBy->active()) {
        const int id = tabFilteredBy->fieldIndex(QStringLiteral("ID"));
        const int checked = tabFilteredBy->fieldIndex(QStringLiteral("CHECKED"));
        if (id >= 0 && checked >= 0)
            for (int row = 0; row < tabFilteredBy->recordCount(); ++row)
                if (tabFilteredBy->valueAt(row, checked).toInt() == 1)
                    s.viewByChecked << tabFilteredBy->valueAt(row, id).toString();
    }
    // Panel.
    s.yearKind = cbParFilterYear->currentIndex();
    s.yearFrom = dbeFilterParIssuedYearFrom->text().trimmed();
    s.yearTo = dbeFilterParIssuedYearTo->text().trimmed();
    s.date1Kind = cbParFilterDate1->currentIndex();
    s.date1 = dateEditText(dbeFilterParDate1).isEmpty() ? QDate() : dbeFilterParDate1->date();
    s.date2Kind = cbParFilterDate2->currentIndex();
    s.date2 = dateEditText(dbeFilterParDate2).isEmpty() ? QDate() : dbeFilterParDate2->date();
    s.value1Kind = cbFilterParValue1->currentIndex();
    s.value1Operator = dbeFilterParValueType1->currentIndex();
    s.value1 = moneyValue(dbeFilterParValue1);
    s.value2Kind = cbFilterParValue2->currentIndex();
    s.value2Operator = dbeFilterParValueType2->currentIndex();
    s.value2 = moneyValue(dbeFilterParValue2);
    s.quantityKind = cbFilterParQuantity1->currentIndex();
    s.quantityOperator = dbeFilterParQuantityType1->currentIndex();
    bool ok = false;
    const qint64 quantity = dbeFilterParQuantity1->text().trimmed().toLongLong(&ok);
    s.quantity = ok ? std::optional<qint64>(quantity) : std::nullopt;
    s.panelStatusIds = dbeFilterParStatus->checkedTags();
    for (size_t i = 0; i < 3; ++i) {
        TCollectionParameterFilter& f = s.parameters[i];
        const QVariant own = cbParFilter[i]->currentData(ParameterRole);
        f.parameter = own.isValid() ? own.toString() : CollectionParameterName(cbParFilter[i]->currentText(), userRenames());
        f.freeTextVisible = !dbeFilterParEdit[i]->isHidden();
        f.freeText = f.freeTextVisible ? dbeFilterParEdit[i]->text() : QString();
        f.checkedValues.clear();
        if (!f.freeTextVisible) {
            const bool byId = CollectionParameterByID(f.parameter);
            TCollectionCheckCombo* check = dbeFilterParCheck[i];
            for (int item = 0; item < check->itemCount(); ++item)
                if (check->isChecked(item))
                    f.checkedValues << (byId ? QString::number(check->tag(item)) : check->description(item));
        }
    }
    s.sortCatalogNoAsInteger = Settings->SortCatalogNoAsInteger;
    // Search box: the text of the last search.
    s.searchText = FFilterString;
    s.searchPrompt = tr("Search Records");
    s.searchField = qMax(0, dbeFilterFields->currentIndex());
    s.searchMode = rbSearchLike1->isChecked() ? csmBeginsWith : rbSearchLike2->isChecked() ? csmContains : csmWhole;
    // Filter builder.
    s.builderEnabled = chkFilterBuilderEnabled->isChecked();
    s.builderText = FFilterBuilderText;
}

void TfrmZentaroCollection::SetMainFilterActive()
{
    // The panel's inputs as they are now; the search counts as typed.
    bool active = false;
    for (QLineEdit* e : {dbeFilterParIssuedYearFrom, dbeFilterParIssuedYearTo, dbeFilterParValue1, dbeFilterParValue2,
                         dbeFilterParQuantity1})
        active = active || !e->text().trimmed().isEmpty();
    active = active || !dbeFilterParStatus->checkedText().trimmed().isEmpty();
    active = active || !dateEditText(dbeFilterParDate1).isEmpty() || !dateEditText(dbeFilterParDate2).isEmpty();
    for (size_t i = 0; i < 3; ++i)
        active = active || (!dbeFilterParEdit[i]->isHidden() && !dbeFilterParEdit[i]->text().trimmed().isEmpty())
            || !dbeFilterParCheck[i]->checkedText().trimmed().isEmpty();
    const QString search = dbeFilterString->text().trimmed();
    active = active || (!search.isEmpty() && search != tr("Search Records"));
    // What the last built filter holds counts too (a filter set without the controls).
    FMainFilterActive = active || CollectionMainFilterActive(FFilterState);

    const QString fill = FMainFilterActive
        ? QStringLiteral("#panGizmoFilter { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fade70, "
                         "stop:1 #ffd86c); }")
        : QStringLiteral("#panGizmoFilter { background: #ffffff; }");
    panGizmoFilter->setStyleSheet(fill);
    const QString combo = FMainFilterActive ? QStringLiteral("QComboBox { background: #ffd86c; }")
                                            : QStringLiteral("QComboBox { background: #ffffff; }");
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbFilterParValue1, cbFilterParValue2,
                         cbFilterParQuantity1, cbParFilter[0], cbParFilter[1], cbParFilter[2]})
        c->setStyleSheet(combo);
    panGizmoFilter->update();
}

int TfrmZentaroCollection::GetViewByIndex() const
{
    return cbViewBy->currentText().isEmpty() ? -1 : cbViewBy->currentIndex();
}

void TfrmZentaroCollection::ApplyViewByStatusChecks()
{
    QString text;
    if (tabViewByStatusList->active()) {
        QStringList names;
        bool all = false;
        const int id = tabViewByStatusList->fieldIndex(QStringLiteral("ID"));
        const int checked = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        const int name = tabViewByStatusList->fieldIndex(QStringLiteral("NAME"));
        for (int row = 0; row < tabViewByStatusList->recordCount(); ++row) {
            if (tabViewByStatusList->valueAt(row, checked).toInt() != 1)
                continue;
            const qint64 rowId = tabViewByStatusList->valueAt(row, id).toLongLong();
            if (rowId == -1)
                all = true;
            else if (rowId == -2)
                names << tr("undefined");
            else
                names << tabViewByStatusList->valueAt(row, name).toString();
        }
        if (!all && !names.isEmpty())
            text = tr("Status") + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    QString viewBy;
    if (tabFilteredBy->active()) {
        QStringList names;
        bool all = false;
        const int id = tabFilteredBy->fieldIndex(QStringLiteral("ID"));
        const int checked = tabFilteredBy->fieldIndex(QStringLiteral("CHECKED"));
        const int name = tabFilteredBy->fieldIndex(QStringLiteral("NAME"));
        if (id >= 0 && checked >= 0 && name >= 0)
            for (int row = 0; row < tabFilteredBy->recordCount(); ++row) {
                if (tabFilteredBy->valueAt(row, checked).toInt() != 1)
                    continue;
                if (tabFilteredBy->valueAt(row, id).toString() == tr("all"))
                    all = true;
                else
                    names << tabFilteredBy->valueAt(row, name).toString();
            }
        if (!all && !names.isEmpty())
            viewBy = cbViewBy->currentText() + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    if (!viewBy.isEmpty())
        text = text.isEmpty() ? viewBy : text + QStringLiteral("; ") + viewBy;
    labFilterCaption->setText(text);
    labFilterCaption->setToolTip(viewBy);
    FQuickFilterActive = !text.isEmpty();
    labFilterCaption->setVisible(FQuickFilterActive);
    labFilterActive->setVisible(FQuickFilterActive || FMainFilterActive);
    SetFilterCaptionColor();
}

void TfrmZentaroCollection::SetFilterCaptionColor()
{
    const bool red = FMainFilterActive || FilterPanelExpanded();
    labFilterCaption->setStyleSheet(red ? QStringLiteral("color: #ff0000;") : QStringLiteral("color: #000080;"));
}

void TfrmZentaroCollection::ClearViewByChecks()
{
    for (Query* list : {tabViewByStatusList, tabFilteredBy}) {
        if (!list->active())
            continue;
        const int id = list->fieldIndex(QStringLiteral("ID"));
        const int checked = list->fieldIndex(QStringLiteral("CHECKED"));
        if (id < 0 || checked < 0)
            continue;
        DataSet::ControlsDisabled frozen(*list);
        const DataSet::Bookmark mark = list->bookmark();
        for (list->first(); !list->eof(); list->next()) {
            const QVariant rowId = list->field(id).value();
            const bool all = list == tabViewByStatusList ? rowId.toLongLong() == -1 : rowId.toString() == tr("all");
            if (list->field(checked).asInteger() != (all ? 1 : 0)) {
                list->edit();
                list->field(checked).setAsInteger(all ? 1 : 0);
                list->post();
            }
        }
        list->gotoBookmark(mark);
    }
    fillStatusTree();
}

void TfrmZentaroCollection::SetFilterOptions(const QString& AParFilter1, const QString& AParFilter2, const QString& AParFilter3)
{
    if (!DMZentaroTemp)
        return;
    MemDataSet* list = DMZentaroTemp->cdsFilterParameters;
    // Shown caption and own name of every parameter that is no date; the captions in the
    // language active now, whatever language the list was filled in.
    QList<QPair<QString, QString>> all;
    const TCollectionRenames renames = userRenames();
    const std::pair<const char*, std::pair<const QString*, const char*>> userCaptions[] = {
        {"Custom Code", {&renames.customCode, " - COD"}}, {"Catalog No.", {&renames.catalog, " - CAT"}},
        {"Catalog 2 No.", {&renames.catalog2, " - CAT2"}}, {"Custom 1", {&renames.custom1, " - C1"}},
        {"Custom 2", {&renames.custom2, " - C2"}}, {"Custom 3", {&renames.custom3, " - C3"}},
    };
    const int nameField = list->fieldIndex(QStringLiteral("ParameterName"));
    const int typeField = list->fieldIndex(QStringLiteral("ParameterType"));
    for (int row = 0; row < list->recordCount(); ++row) {
        if (list->valueAt(row, typeField).toInt() == fptDate)
            continue;
        const QString own = CollectionOwnParameterName(list->valueAt(row, nameField).toString());
        if (own.isEmpty())
            continue;
        QString shown = QCoreApplication::translate("TDMZentaroTemp", own.toLatin1().constData());
        for (const auto& [name, user] : userCaptions)
            if (own == QLatin1String(name) && !user.first->trimmed().isEmpty())
                shown = user.first->trimmed() + QLatin1String(user.second);
        all.append({shown, own});
    }
    auto ownOf = [&](const QString& caption) {
        for (const auto& [shown, own] : std::as_const(all))
            if (shown == caption.trimmed())
                return own;
        return QString();
    };
    const char* const defaults[3] = {"Country", "Location", "Album"};
    const QString wanted[3] = {AParFilter1, AParFilter2, AParFilter3};
    QString chosen[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!wanted[i].isEmpty())
            chosen[i] = ownOf(wanted[i]);  // a caption that is no longer offered leaves it empty
        else if (cbParFilter[i]->currentIndex() >= 0)
            chosen[i] = cbParFilter[i]->currentData(ParameterRole).toString();
        else
            chosen[i] = QString::fromLatin1(defaults[i]);
    }
    for (size_t i = 0; i < 3; ++i) {
        QComboBox* c = cbParFilter[i];
        const QSignalBlocker block(c);
        c->clear();
        for (const auto& [shown, own] : std::as_const(all)) {
            bool taken = false;
            for (size_t j = 0; j < 3; ++j)
                taken = taken || (j != i && chosen[j] == own);
            if (!taken)
                c->addItem(shown, own);
        }
        c->setCurrentIndex(chosen[i].isEmpty() ? -1 : c->findData(chosen[i]));
    }
}

void TfrmZentaroCollection::InitFilterParameters()
{
    const QString defaults[3] = {QCoreApplication::translate("TDMZentaroTemp", "Country"),
                                 QCoreApplication::translate("TDMZentaroTemp", "Distribution"),
                                 QCoreApplication::translate("TDMZentaroTemp", "Currency")};
    SetFilterOptions(defaults[0], defaults[1], defaults[2]);
    const char* const own[3] = {"Country", "Distribution", "Currency"};
    for (size_t i = 0; i < 3; ++i) {
        const QSignalBlocker block(cbParFilter[i]);
        cbParFilter[i]->setCurrentIndex(cbParFilter[i]->findData(QString::fromLatin1(own[i])));
        dbeFilterParEdit[i]->hide();
        dbeFilterParCheck[i]->show();
    }
    SetFilterHints();
}

void TfrmZentaroCollection::ShowFilterParameterEditor(QComboBox* ACombo, bool AFocus)
{
    const auto it = std::find(cbParFilter.begin(), cbParFilter.end(), ACombo);
    if (it == cbParFilter.end() || !DMZentaroTemp)
        return;
    const size_t i = size_t(it - cbParFilter.begin());
    const QString caption = ACombo->currentText();
    MemDataSet* list = DMZentaroTemp->cdsFilterParameters;
    const int nameField = list->fieldIndex(QStringLiteral("ParameterName"));
    const int typeField = list->fieldIndex(QStringLiteral("ParameterType"));
    const QString own = ACombo->currentData(ParameterRole).toString();
    int type = -1;
    for (int row = 0; row < list->recordCount(); ++row) {
        const QString name = list->valueAt(row, nameField).toString();
        if (name == caption || (!own.isEmpty() && CollectionOwnParameterName(name) == own))
            type = list->valueAt(row, typeField).toInt();
    }
    if (type < 0)
        return;
    const bool free = type == fptText;
    dbeFilterParEdit[i]->setVisible(free);
    dbeFilterParCheck[i]->setVisible(!free);
    if (free)
        dbeFilterParCheck[i]->clearChecks();
    else
        dbeFilterParEdit[i]->clear();
    if (AFocus)
        (free ? static_cast<QWidget*>(dbeFilterParEdit[i]) : dbeFilterParCheck[i])->setFocus();
}

void TfrmZentaroCollection::FillFilterParameterCheckList(TCollectionCheckCombo* ACheck)
{
    const auto it = std::find(dbeFilterParCheck.begin(), dbeFilterParCheck.end(), ACheck);
    if (it == dbeFilterParCheck.end())
        return;
    const size_t i = size_t(it - dbeFilterParCheck.begin());
    const QString own = cbParFilter[i]->currentData(ParameterRole).toString();
    Query* list = parameterList(own);
    const QString field = parameterListField(own);
    if (!list || field.isEmpty() || !ZentaroDatabaseOpen())
        return;
    THourglass hourglass;
    // A closed list is defined and opened by its own routine.
    if (!list->active())
        DMZentaroList->OpenValueListsTogether({list});
    if (!list->active())
        return;
    const int valueField = list->fieldIndex(field);
    const int idField = list->fieldIndex(QStringLiteral("ID"));
    if (valueField < 0)
        return;
    const QStringList ticked = ACheck->checkedDescriptions();
    ACheck->clearItems();
    for (int row = 0; row < list->recordCount(); ++row) {
        const QString value = list->valueAt(row, valueField).toString();
        const QString shortText = value.size() < 14 ? value : value.left(10) + QStringLiteral("...");
        ACheck->addCheckItem(value, shortText, idField >= 0 ? list->valueAt(row, idField).toLongLong() : 0);
        if (ticked.contains(value))
            ACheck->setChecked(ACheck->itemCount() - 1, true);
    }
}

void TfrmZentaroCollection::SetFilterHints()
{
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbParFilter[0], cbParFilter[1],
                         cbParFilter[2], cbFilterParValue1, cbFilterParValue2, cbFilterParQuantity1})
        if (c)
            c->setToolTip(c->currentText());
}

bool TfrmZentaroCollection::FilterPanelExpanded() const
{
    return panFilter->height() != 38 && panFilter->maximumHeight() != 38;
}

void TfrmZentaroCollection::acnAdvancedSearchExecute()
{
    auto* advanced = panGizmoFilter->findChild<QWidget*>(QStringLiteral("panAdvancedFilter"));
    const bool open = !FilterPanelExpanded();
    if (advanced)
        advanced->setVisible(open);
    panFilter->setFixedHeight(open ? FFilterOpenHeight : 38);
    dbeFilterString->setFixedWidth(open ? 217 : 146);
    btnFilter->setIcon(style()->standardIcon(open ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    SetFilterCaptionColor();
}

void TfrmZentaroCollection::gbViewByStatusResize()
{
    const bool collapsed = gbViewByStatus->maximumHeight() == 21;
    imgbtnStatus->setIcon(style()->standardIcon(collapsed ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
}

void TfrmZentaroCollection::SetBottomDetailCollapsed(bool ACollapsed)
{
    if (!ACollapsed)
        panBottomDetail->setMaximumHeight(QWIDGETSIZE_MAX);
    QList<int> sizes = splBottomDetail->sizes();
    if (sizes.size() == 2) {
        const int total = sizes[0] + sizes[1];
        if (ACollapsed && panBottomDetail->height() > 26)
            FBottomOpenHeight = panBottomDetail->height();
        const int bottom = ACollapsed ? 26 : qMax(FBottomOpenHeight, 120);
        splBottomDetail->setSizes({qMax(0, total - bottom), bottom});
    }
    if (ACollapsed)
        panBottomDetail->setMaximumHeight(26);
    splBottomDetailMoved();
}

void TfrmZentaroCollection::splBottomDetailMoved()
{
    const bool collapsed = panBottomDetail->maximumHeight() == 26 || panBottomDetail->height() == 26;
    imgbtnBottomDetails->setProperty("Tag", collapsed ? 1 : 0);
    imgbtnBottomDetails->setIcon(style()->standardIcon(collapsed ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    acnShowDetailsBottom->setChecked(!collapsed && FDetailsBottomVisible);
}
