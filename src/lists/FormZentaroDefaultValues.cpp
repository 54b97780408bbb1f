/*
 * Builds a form of input controls from the table DefaultValues::Fields() and moves strings between
 * those controls and the stored default values. The constructor runs buildPages, retranslate and
 * loadValues in that order, because the last two look up labels and controls that the first puts
 * into the hashes. controlValue and setControlValue are the two directions of one conversion,
 * chosen by the field's kind; loading, clearing and saving all go through them. Combo boxes of
 * kind List stay empty until the first focus, click or key press, when eventFilter lets fillList
 * fetch their values.
 */
#include "lists/FormZentaroDefaultValues.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScrollbarMode.h"
#include "lists/ZentaroListSources.h"
#include "ui_FormZentaroDefaultValues.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using DefaultValues::Kind;

namespace {

// Equals the class name, which is the context tr() uses in this class, so texts taken from tables
// at run time are looked up beside the literal ones.
constexpr char kContext[] = "TfrmZentaroDefaultValues";

// The columns of sections on each page, left to right.
const QList<QStringList>& pageColumns(const QString& page)
{
    // These captions are keys as well as texts: buildPages compares them with each field's
    // section, and retranslate translates from them. Every field needs its section listed under
    // its page, since retranslate expects a label for each field.
    static const QList<QStringList> general = {
        {QStringLiteral("General"), QStringLiteral("Catalog")},
        {QStringLiteral("Issued / Expiry"), QStringLiteral("Size / Shape")},
        {QStringLiteral("Motif"), QStringLiteral("Index"), QStringLiteral("Other")},
    };
    static const QList<QStringList> personal = {
        {QStringLiteral("Custom")},
        {QStringLiteral("Notes / Links")},
    };
    return page == QLatin1String("General") ? general : personal;
}

// Linear search by column name; an unknown name gives nullptr, on which controlValue and
// setControlValue do nothing. The result points into the table, so Fields() has to return a
// lasting container.
const DefaultValues::FieldDef* fieldOf(const QString& column)
{
    for (const auto& f : DefaultValues::Fields()) {
        if (column == QLatin1String(f.column))
            return &f;
    }
    return nullptr;
}

// Stands for "no date", since a QDateEdit cannot be empty. It must stay the minimum date of the
// date boxes, because Qt shows the special value text only at the minimum. A real 1 January 100
// therefore counts as empty.
QDate emptyDate()
{
    return QDate(100, 1, 1);
}

} // namespace

// The country function is called during construction, but the values function only when a list is
// first used, so it must stay callable as long as the window lives.
TfrmZentaroDefaultValues::TfrmZentaroDefaultValues(const TZentaroDefaultValuesLookups& ALookups, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroDefaultValues>()), m_lookups(ALookups)
{
    ui->setupUi(this);
    // acnSaveExecute passes this name on to DefaultValues::Save, so changing it changes more than
    // the widget's name.
    setObjectName(QStringLiteral("frmZentaroDefaultValues"));
    setSizeGripEnabled(true);
    dxRibbon = ui->dxRibbon;
    pcMain = ui->pcMain;
    chkUseInAutomaticImport = ui->chkUseInAutomaticImport;

    acnSave = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    acnSave->setObjectName(QStringLiteral("acnSave"));
    acnCancel = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    acnCancel->setObjectName(QStringLiteral("acnCancel"));
    acnClearAll = new QAction(style()->standardIcon(QStyle::SP_DialogResetButton), QString(), this);
    acnClearAll->setObjectName(QStringLiteral("acnClearAll"));
    connect(acnSave, &QAction::triggered, this, &TfrmZentaroDefaultValues::acnSaveExecute);
    connect(acnCancel, &QAction::triggered, this, &TfrmZentaroDefaultValues::acnCancelExecute);
    connect(acnClearAll, &QAction::triggered, this, &TfrmZentaroDefaultValues::acnClearAllExecute);

    dxRibbon->applicationButton()->hide();
    dxRibbon->setColorScheme(Settings->SkinName);
    dxRibbon->setRibbonStyle(Settings->SkinStyle);
    // retranslate finds the tab and the group again by these two names; their captions stay empty
    // until then.
    RibbonTab* tab = dxRibbon->addTab(QStringLiteral("tabEdit"), QString());
    RibbonGroup* action = tab->addGroup(QStringLiteral("grpAction"), QString());
    action->addLargeButton(acnSave);
    action->addLargeButton(acnCancel);
    action->addLargeButton(acnClearAll);

    buildPages();
    retranslate();
    pcMain->setCurrentIndex(0);
    loadValues();
}

TfrmZentaroDefaultValues::TfrmZentaroDefaultValues(QWidget* parent)
    : TfrmZentaroDefaultValues(DefaultValuesLookups(), parent)
{
}

// Defined here because unique_ptr can only delete the Ui class where its full type is known; the
// header merely declares it.
TfrmZentaroDefaultValues::~TfrmZentaroDefaultValues() = default;

// Goes through the whole field table once per section and takes the matching fields, so rows
// inside a box follow the table's order. It creates the page layouts, so it runs once per window.
// The widgets have Qt parents, which delete them.
void TfrmZentaroDefaultValues::buildPages()
{
    const ui::ScrollbarMode scrollMode = GetScrollbarMode();
    for (QWidget* page : {ui->tsGeneral, ui->tsPersonal}) {
        const QString pageName = page == ui->tsGeneral ? QStringLiteral("General") : QStringLiteral("Personal");
        auto* columns = new QHBoxLayout(page);
        for (const QStringList& sections : pageColumns(pageName)) {
            auto* column = new QVBoxLayout;
            for (const QString& section : sections) {
                auto* box = new QGroupBox(page);
                // Blanks and slashes are dropped: "Issued / Expiry" gives grpIssuedExpiry.
                box->setObjectName(QStringLiteral("grp") + QString(section).remove(QLatin1Char(' ')).remove(QLatin1Char('/')));
                // The key is the untranslated caption. It has to be unique across both pages, or
                // the later box would replace the earlier one here and that one would get no
                // title.
                m_sections.insert(section, box);
                auto* form = new QFormLayout(box);
                form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
                for (const auto& f : DefaultValues::Fields()) {
                    if (pageName != QLatin1String(f.page) || section != QLatin1String(f.section))
                        continue;
                    const QString columnName = QString::fromLatin1(f.column);
                    QWidget* control = nullptr;
                    switch (f.kind) {
                    case Kind::Text:
                    case Kind::Link: {
                        auto* e = new QLineEdit(box);
                        // A length of 0 keeps Qt's own limit; setMaxLength(0) would let nothing be
                        // typed.
                        if (f.maxLength > 0)
                            e->setMaxLength(f.maxLength);
                        control = e;
                        break;
                    }
                    case Kind::Year: {
                        auto* e = new QLineEdit(box);
                        e->setMaxLength(f.maxLength);
                        // Allows an optional minus and up to four digits, such as -44 or 1999, and
                        // also an empty box. It limits typing only: setText in setControlValue is
                        // not validated, though it is cut to the maximum length.
                        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,4}")), e));
                        e->setMaximumWidth(90);
                        control = e;
                        break;
                    }
                    case Kind::Number: {
                        auto* e = new QLineEdit(box);
                        e->setMaxLength(f.maxLength);
                        // The number stays text on its way through this class, so long values are
                        // not rounded. The maximum length counts the minus too: a limit of 17
                        // would leave 16 digits for a negative number.
                        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,17}")), e));
                        e->setAlignment(Qt::AlignRight);
                        control = e;
                        break;
                    }
                    case Kind::Date: {
                        auto* e = new QDateEdit(box);
                        e->setCalendarPopup(true);
                        e->setMinimumDate(emptyDate());
                        // One blank rather than an empty string, because Qt takes an empty special
                        // value text as none and would display the minimum date.
                        e->setSpecialValueText(QStringLiteral(" "));
                        // Affects the display only, as values are read and written in ISO form.
                        // retranslate does not set it again.
                        e->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
                        // A new QDateEdit starts at 1 January 2000, which would be saved as a real
                        // date if the field were left untouched.
                        e->setDate(emptyDate());
                        control = e;
                        break;
                    }
                    case Kind::Country: {
                        auto* c = new QComboBox(box);
                        // Row 0 means "no country": its data is an invalid QVariant, which
                        // controlValue returns as an empty string, and setControlValue falls back
                        // to it.
                        c->addItem(QString(), QVariant());
                        // The countries are read once, here. Without a function, a data set or an
                        // open one, the box keeps just the blank row.
                        if (DataSet* countries = m_lookups.countries ? m_lookups.countries() : nullptr;
                            countries && countries->active()) {
                            const int id = countries->fieldIndex(QStringLiteral("ID"));
                            const int name = countries->fieldIndex(QStringLiteral("NAME"));
                            for (int row = 0; row < countries->recordCount(); ++row)
                                c->addItem(countries->valueAt(row, name).toString(), countries->valueAt(row, id));
                        }
                        control = c;
                        break;
                    }
                    case Kind::List: {
                        auto* c = new QComboBox(box);
                        // Free text is allowed, and NoInsert keeps Enter from adding it to the
                        // list.
                        c->setEditable(true);
                        c->setInsertPolicy(QComboBox::NoInsert);
                        // Set without a check for 0, so a List field needs a positive length to
                        // accept text.
                        c->lineEdit()->setMaxLength(f.maxLength);
                        // Both objects are watched, because a click on the arrow reaches the combo
                        // box while a click or key in the text reaches its line edit.
                        m_lazyLists.insert(c, columnName);
                        m_lazyLists.insert(c->lineEdit(), columnName);
                        c->installEventFilter(this);
                        c->lineEdit()->installEventFilter(this);
                        control = c;
                        break;
                    }
                    case Kind::Memo: {
                        auto* e = new QPlainTextEdit(box);
                        // Tab moves to the next control instead of entering a tab character. The
                        // box has no length limit of its own; controlValue cuts the text.
                        e->setTabChangesFocus(true);
                        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                        e->setMinimumHeight(110);
                        ui::applyScrollbarMode(e, scrollMode);
                        control = e;
                        break;
                    }
                    }
                    control->setObjectName(QStringLiteral("edt") + columnName);
                    auto* label = new QLabel(box);
                    label->setObjectName(QStringLiteral("lbl") + columnName);
                    label->setBuddy(control);
                    form->addRow(label, control);
                    m_controls.insert(columnName, control);
                    m_labels.insert(columnName, label);
                }
                column->addWidget(box);
            }
            // The stretch keeps the boxes at the top, and the equal factor of 1 shares the page
            // width evenly among the columns.
            column->addStretch(1);
            columns->addLayout(column, 1);
        }
    }
}

// Runs at construction and at each language change, so it always starts from source texts, never
// from what is displayed. It needs the tab, group and labels to exist already.
void TfrmZentaroDefaultValues::retranslate()
{
    ui->retranslateUi(this);
    acnSave->setText(tr("Save and Close"));
    acnCancel->setText(tr("Cancel and Close"));
    acnClearAll->setText(tr("Clear All"));
    dxRibbon->tab(QStringLiteral("tabEdit"))->setCaption(tr("Edit"));
    dxRibbon->group(QStringLiteral("grpAction"))->setCaption(tr("Action"));
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it)
        static_cast<QGroupBox*>(it.value())->setTitle(QCoreApplication::translate(kContext, it.key().toUtf8().constData()));
    // Names set by the user replace the built-in labels of these columns. A name of "Grade" in
    // RenameCustom1 shows as "Grade:", while an empty or blank one falls back to the field's
    // label, which is used without an added colon.
    const QHash<QString, QString> renamed = {
        {QStringLiteral("CATALOG_NUMBER"), Settings->RenameCatalog},
        {QStringLiteral("CATALOG_NUMBER_2"), Settings->RenameCatalog2},
        {QStringLiteral("CUSTOM_CODE"), Settings->RenameCustomCode},
        {QStringLiteral("CUSTOM1"), Settings->RenameCustom1},
        {QStringLiteral("CUSTOM2"), Settings->RenameCustom2},
        {QStringLiteral("CUSTOM3"), Settings->RenameCustom3},
    };
    for (const auto& f : DefaultValues::Fields()) {
        const QString column = QString::fromLatin1(f.column);
        // Columns that are not in the map yield an empty string here and so keep their built-in
        // label.
        const QString own = renamed.value(column).trimmed();
        m_labels.value(column)->setText(own.isEmpty() ? QCoreApplication::translate(kContext, f.label)
                                                      : own + QLatin1Char(':'));
    }
}

QString TfrmZentaroDefaultValues::controlValue(const QString& AColumn) const
{
    const auto* f = fieldOf(AColumn);
    QWidget* w = control(AColumn);
    if (!f || !w)
        return {};
    // The casts are unchecked and rely on buildPages having made that widget class for the kind. A
    // new kind has to be handled there, here and in setControlValue.
    switch (f->kind) {
    case Kind::Country: {
        const QVariant id = static_cast<QComboBox*>(w)->currentData();
        return id.isValid() && !id.isNull() ? id.toString() : QString();
    }
    case Kind::List:
        return static_cast<QComboBox*>(w)->currentText();
    case Kind::Date: {
        const QDate d = static_cast<QDateEdit*>(w)->date();
        // 5 March 1999 becomes "1999-03-05" whatever the display format; the empty date becomes an
        // empty string.
        return d == emptyDate() ? QString() : d.toString(Qt::ISODate);
    }
    case Kind::Memo:
        // Text beyond the maximum length is dropped silently; with a limit of 0 nothing would be
        // left.
        return static_cast<QPlainTextEdit*>(w)->toPlainText().left(f->maxLength);
    // Text, Link, Year and Number, which are all line edits.
    default:
        return static_cast<QLineEdit*>(w)->text();
    }
}

// An empty string clears a control of any kind, which acnClearAllExecute relies on. Unknown
// columns are ignored.
void TfrmZentaroDefaultValues::setControlValue(const QString& AColumn, const QString& AValue)
{
    const auto* f = fieldOf(AColumn);
    QWidget* w = control(AColumn);
    if (!f || !w)
        return;
    switch (f->kind) {
    case Kind::Country: {
        auto* c = static_cast<QComboBox*>(w);
        bool ok = false;
        const int id = AValue.toInt(&ok);
        // "12" selects the row whose ID is 12. Text that is not a number, or an ID missing from
        // the list, gives -1 and thus the blank row.
        const int index = ok ? c->findData(id) : -1;
        c->setCurrentIndex(index < 0 ? 0 : index);
        break;
    }
    case Kind::List:
        // Sets the edit text of an editable box even if no entry matches, so it works before the
        // list is filled.
        static_cast<QComboBox*>(w)->setCurrentText(AValue);
        break;
    case Kind::Date: {
        // Ten characters are the date part: "1999-03-05T00:00:00" is read as "1999-03-05".
        // Whatever does not parse shows as empty.
        const QDate d = QDate::fromString(AValue.trimmed().left(10), Qt::ISODate);
        static_cast<QDateEdit*>(w)->setDate(d.isValid() ? d : emptyDate());
        break;
    }
    case Kind::Memo:
        static_cast<QPlainTextEdit*>(w)->setPlainText(AValue);
        break;
    default:
        static_cast<QLineEdit*>(w)->setText(AValue);
        break;
    }
}

// Touches just the columns that Load returns; the others keep their state, which is empty because
// this runs on newly built controls.
void TfrmZentaroDefaultValues::loadValues()
{
    THourglass hourglass;
    bool option = false;
    const QHash<QString, QString> values = DefaultValues::Load(&option);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setControlValue(it.key(), it.value());
    chkUseInAutomaticImport->setChecked(option);
}

void TfrmZentaroDefaultValues::fillList(const QString& AColumn)
{
    auto* c = qobject_cast<QComboBox*>(control(AColumn));
    if (!c)
        return;
    // Both entries go before the lookup, so it is tried once per box even if it yields nothing,
    // and later events from either object are ignored.
    m_lazyLists.remove(c);
    m_lazyLists.remove(c->lineEdit());
    DataSet* values = m_lookups.values ? m_lookups.values(AColumn) : nullptr;
    if (!values || !values->active())
        return;
    // clear() also wipes the edit text, so a loaded or typed value is kept here and put back after
    // filling.
    const QString text = c->currentText();
    // The data set has to name its column like the item column; otherwise the box stays as it was.
    const int col = values->fieldIndex(AColumn);
    if (col < 0)
        return;
    QStringList items;
    for (int row = 0; row < values->recordCount(); ++row)
        items << values->valueAt(row, col).toString();
    // Keeps listeners from seeing the value vanish and return while the list is replaced.
    c->blockSignals(true);
    c->clear();
    c->addItems(items);
    c->setCurrentText(text);
    c->blockSignals(false);
}

// A filter runs before the widget handles the event, so a click that opens the list already finds
// it filled. The event is passed on, not consumed.
bool TfrmZentaroDefaultValues::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        // value() returns a copy of the column name, which stays valid while fillList removes the
        // entry.
        if (m_lazyLists.contains(watched))
            fillList(m_lazyLists.value(watched));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Changes the controls alone; stored values remain until saving, and the automatic import option
// keeps its state.
void TfrmZentaroDefaultValues::acnClearAllExecute()
{
    for (const auto& f : DefaultValues::Fields())
        setControlValue(QString::fromLatin1(f.column), QString());
}

void TfrmZentaroDefaultValues::acnSaveExecute()
{
    {
        THourglass hourglass;
        QHash<QString, QString> values;
        // Every field gets an entry, empty ones included, so RowsToSave sees the complete form.
        for (const auto& f : DefaultValues::Fields()) {
            const QString column = QString::fromLatin1(f.column);
            values.insert(column, controlValue(column));
        }
        DefaultValues::Save(objectName(), DefaultValues::RowsToSave(values, chkUseInAutomaticImport->isChecked()));
    }
    // The window closes with OK also after a failed save (its message was shown).
    accept();
}

void TfrmZentaroDefaultValues::acnCancelExecute()
{
    reject();
}

void TfrmZentaroDefaultValues::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetLabelHints(this);
    SetControlHints(this);
}

void TfrmZentaroDefaultValues::changeEvent(QEvent* event)
{
    // acnSave is null until the constructor creates it; a language event before that must not
    // reach retranslate.
    if (event->type() == QEvent::LanguageChange && acnSave)
        retranslate();
    QDialog::changeEvent(event);
}
