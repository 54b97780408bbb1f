/*
 * Turns a combo box into a list of tick boxes whose whole state lives in a QStandardItemModel: the
 * tick, the short text and the tag are data roles of each item. A tick changed by code or by a
 * mouse release in the open list ends in the model's itemChanged, which repaints the closed box
 * and emits checksChanged. The getters read the model afresh on each call, so there is no second
 * copy to keep in step.
 */
#include "platform/ui/CheckCombo.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

#include <utility>

namespace {
constexpr int ShortRole = Qt::UserRole + 10;
constexpr int TagRole = Qt::UserRole + 11;
} // namespace

TCollectionCheckCombo::TCollectionCheckCombo(QWidget* parent) : QComboBox(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // Mouse events of an item view arrive at its viewport, not at the view itself. The filter
    // hangs on the present view, so replacing the view later would lose the ticking.
    view()->viewport()->installEventFilter(this);
    connect(m_model, &QStandardItemModel::itemChanged, this, [this] {
        update();
        Q_EMIT checksChanged();
    });
}

// The model's signals are never blocked: the open list learns of its rows from them (a list
// filled behind a blocker opens as an empty sliver). Filling changes no tick, so it announces none.
void TCollectionCheckCombo::clearItems()
{
    m_model->clear();
    update();
}

void TCollectionCheckCombo::addCheckItem(const QString& ADescription, const QString& AShortDescription, qint64 ATag)
{
    auto* item = new QStandardItem(ADescription);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    item->setData(AShortDescription, ShortRole);
    item->setData(ATag, TagRole);
    // Appended last: while the item belongs to no model, setting its data raises no itemChanged,
    // so filling the list stays silent.
    m_model->appendRow(item);
}

QString TCollectionCheckCombo::description(int AIndex) const
{
    const QStandardItem* item = m_model->item(AIndex);
    return item ? item->text() : QString();
}

// An index without an item gives 0, which is also the default tag, so 0 does not prove that the
// item exists.
qint64 TCollectionCheckCombo::tag(int AIndex) const
{
    const QStandardItem* item = m_model->item(AIndex);
    return item ? item->data(TagRole).toLongLong() : 0;
}

bool TCollectionCheckCombo::isChecked(int AIndex) const
{
    const QStandardItem* item = m_model->item(AIndex);
    return item && item->checkState() == Qt::Checked;
}

void TCollectionCheckCombo::setChecked(int AIndex, bool AChecked)
{
    if (QStandardItem* item = m_model->item(AIndex))
        item->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

// Blocks the combo's signals, not the model's: itemChanged still runs for each item, but the
// checksChanged it emits is swallowed. Three ticks removed give one checksChanged at the end, and
// a list without ticks gives none.
void TCollectionCheckCombo::clearChecks()
{
    bool changed = false;
    {
        // One notice for all the ticks that go.
        const QSignalBlocker block(this);
        for (int i = 0; i < m_model->rowCount(); ++i)
            if (m_model->item(i)->checkState() != Qt::Unchecked) {
                m_model->item(i)->setCheckState(Qt::Unchecked);
                changed = true;
            }
    }
    update();
    if (changed)
        Q_EMIT checksChanged();
}

QList<qint64> TCollectionCheckCombo::checkedTags() const
{
    QList<qint64> out;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (isChecked(i))
            out << tag(i);
    return out;
}

QStringList TCollectionCheckCombo::checkedDescriptions() const
{
    QStringList out;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (isChecked(i))
            out << description(i);
    return out;
}

QString TCollectionCheckCombo::checkedText() const
{
    QStringList out;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (isChecked(i))
            out << m_model->item(i)->data(ShortRole).toString();
    return out.join(QStringLiteral(", "));
}

// The signal goes out before the base class opens the list, so a slot may still refill the items.
void TCollectionCheckCombo::showPopup()
{
    m_pressInList = false;
    Q_EMIT aboutToShowPopup();
    QComboBox::showPopup();
}

void TCollectionCheckCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = checkedText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool TCollectionCheckCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // The second press of a fast double click arrives as this event; without it that click's
        // release would tick nothing.
        case QEvent::MouseButtonDblClick:
            m_pressInList = true;
            break;
        case QEvent::MouseButtonRelease: {
            const bool pressed = std::exchange(m_pressInList, false);
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (pressed && mouse->button() == Qt::LeftButton) {
                // The event comes from the viewport, so its position is already in the coordinates
                // indexAt expects. Empty space gives an invalid index and no item.
                const QModelIndex index = view()->indexAt(mouse->position().toPoint());
                if (QStandardItem* item = m_model->itemFromIndex(index))
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
            return true;  // the list stays open
        }
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
