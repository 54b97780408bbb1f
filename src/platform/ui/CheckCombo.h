#pragma once

// A drop-down list of check boxes (the filter panel's status and value choices): each item
// has a description (shown in the list), a short description (shown in the closed box, the
// checked items joined by ", ") and a tag (a status id, or 0). Clicking an item in the open
// list ticks or unticks it and leaves the list open; the click that opens the list ticks nothing.

#include <QComboBox>
#include <QList>

class QStandardItemModel;

class TCollectionCheckCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TCollectionCheckCombo(QWidget* parent = nullptr);

    void clearItems();
    void addCheckItem(const QString& ADescription, const QString& AShortDescription, qint64 ATag = 0);
    int itemCount() const { return count(); }
    QString description(int AIndex) const;
    qint64 tag(int AIndex) const;
    bool isChecked(int AIndex) const;
    void setChecked(int AIndex, bool AChecked);
    void clearChecks();
    QList<qint64> checkedTags() const;
    QStringList checkedDescriptions() const;
    // The closed box's text: the short descriptions of the checked items.
    QString checkedText() const;

    void showPopup() override;

Q_SIGNALS:
    void checksChanged();
    // The list is about to open (its items can be refreshed first).
    void aboutToShowPopup();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStandardItemModel* m_model;
    // A press inside the open list was seen: only its release ticks. The release of the click
    // that opened the list lands on the list too and must not.
    bool m_pressInList = false;
};
