/*
 * Lets a grid column that stores an ID show and edit the matching name from a list. The list is
 * fetched through a callback at each use, so it may be replaced, closed or null between calls, and
 * both displayText() and fill() check for that. An edit runs through createEditor(), which fills
 * the combo box, setEditorData(), which selects the stored ID, and setModelData(), which writes
 * the chosen ID back if it differs.
 */
#include "editing/ZentaroLookupColumnDelegate.h"

#include "platform/data/Query.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

const QString kListId = QStringLiteral("ID");
const QString kListName = QStringLiteral("NAME");

// An empty string counts as empty like null does; the number 0 does not.
bool emptyValue(const QVariant& AValue)
{
    return AValue.isNull() || (AValue.typeId() == QMetaType::QString && AValue.toString().isEmpty());
}

} // namespace

TLookupColumnDelegate::TLookupColumnDelegate(std::function<Query*()> AList, QObject* AParent)
    : FieldEditorDelegate(AParent), m_list(std::move(AList))
{
}

QString TLookupColumnDelegate::displayText(const QVariant& AValue, const QLocale&) const
{
    Query* list = m_list();
    if (!list || !list->active() || emptyValue(AValue))
        return QString();
    return list->lookup(kListId, AValue, kListName).toString();
}

QWidget* TLookupColumnDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QWidget(AParent);
    // Without its own background the cell's text would show through the editor.
    editor->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* combo = new QComboBox(editor);
    combo->setObjectName(QStringLiteral("cbLookup"));
    layout->addWidget(combo, 1);
    fill(combo);
    if (m_ellipsis) {
        auto* button = new QToolButton(editor);
        button->setObjectName(QStringLiteral("btnEllipsis"));
        button->setText(QStringLiteral("..."));
        layout->addWidget(button);
        // The connection keeps its own copy, so replacing m_ellipsis later doesn't affect an open
        // editor.
        const std::function<void()> ellipsis = m_ellipsis;
        QObject::connect(button, &QToolButton::clicked, combo, [this, ellipsis, combo] {
            // Read before the refill, because fill() clears the combo box and its selection with
            // it.
            const QVariant chosen = combo->currentData();
            ellipsis();
            // The list may have changed: offer it again, keeping the choice.
            fill(combo);
            // findData() gives -1 for an ID that has left the list, and qMax turns that into 0,
            // the blank entry.
            combo->setCurrentIndex(qMax(0, combo->findData(chosen)));
        });
    }
    // Focus given to the outer widget goes to the combo box, so keys work there at once.
    editor->setFocusProxy(combo);
    return editor;
}

void TLookupColumnDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
    if (auto* combo = AEditor->findChild<QComboBox*>(QStringLiteral("cbLookup")))
        combo->setCurrentIndex(qMax(0, combo->findData(AIndex.data(Qt::EditRole))));
}

void TLookupColumnDelegate::setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const
{
    auto* combo = AEditor->findChild<QComboBox*>(QStringLiteral("cbLookup"));
    if (!combo)
        return;
    const QVariant chosen = combo->currentData();
    const QVariant stored = AIndex.data(Qt::EditRole);
    // An unchanged choice leaves the row as it is.
    if (emptyValue(chosen) ? emptyValue(stored) : (!emptyValue(stored) && chosen.toString() == stored.toString()))
        return;
    AModel->setData(AIndex, chosen);
}

void TLookupColumnDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const
{
    FieldEditorDelegate::initStyleOption(AOption, AIndex);
    // Set after the base call, which fills the option and could replace it. The cells show names,
    // so they align left even where the stored IDs are numbers.
    AOption->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

void TLookupColumnDelegate::fill(QComboBox* ACombo) const
{
    ACombo->clear();
    // The blank entry must stay first: it stands for no value, and index 0 is the fallback when an
    // ID isn't found.
    ACombo->addItem(QString(), QVariant());
    Query* list = m_list();
    if (!list || !list->active())
        return;
    const int id = list->fieldIndex(kListId), name = list->fieldIndex(kListName);
    // If either field is missing, the loop doesn't run and the blank entry is the only choice.
    for (int row = 0; id >= 0 && name >= 0 && row < list->recordCount(); ++row)
        ACombo->addItem(list->valueAt(row, name).toString(), list->valueAt(row, id));
}
