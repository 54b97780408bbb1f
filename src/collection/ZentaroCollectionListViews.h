#pragma once

// The four views of the collection page's main list (dbgList), over the page's model
// (dsCollectionList on tabCollectionList), one shown at a time:
//   tvListDetails         table
//   tvListDetailsPicture  table with the front and back pictures
//   tvListCardDetails     cards: pictures and "caption: value" rows
//   tvListCardPicture     cards: pictures, name, country, year
// Each is a GridView with its designed columns (captions as the program's own), the "Status" and
// "Status (Custom)" cells painted as status marks (collection/ZentaroStatusMarks.h), and the
// hidden, non-customisable ID, STATUS_ID and STATUS_CUSTOM columns the marks are read from. Every
// other column of the model is hidden and not offered to the user. Card rows follow the columns
// (a hidden column hides its card row), so the column chooser and the stored layouts cover the
// cards too.
//
// Use by the page:
//   lists = new TZentaroCollectionListViews(this);
//   lists->setModel(dsCollectionList);                 // once; the views follow its resets
//   lists->setPictureDatabase(TDMZentaro::ConnectParamsFor(DMZentaro->FDatabaseName));
//   lists->setCustomStatuses({{colorIndex, name, id}, ...});   // tabStatusListCustom in order
//   lists->setActiveView(lvListDetailsPicture);
//   connect(lists, &TZentaroCollectionListViews::statusMarkClicked, ...);
//   lists->StoreRestoreGridLayouts(1, 0, Settings->IniGridUserSettings, Settings->IniGridUserSettingsDefault);
//
// Status marks: a left click without Shift or Ctrl on a mark, while TSettings::MainDataStatusEdit
// is on, makes the row current (the dataset follows) and then emits statusMarkClicked; the hand
// cursor shows over the marks. Hovering emits statusMarkHovered whenever the mark under the mouse
// changes (position 0: the mouse left the marks). Painting reads only STATUS_ID, STATUS_CUSTOM
// and the coloured-status list given here; it never queries and never moves the current row.
//
// Pictures come from a TZentaroPictureCache read by item ID on its own attachment; a
// placeholder shows until a picture arrives and for items without one.

#include "collection/ZentaroStatusMarks.h"
#include "platform/ui/GridView.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>

namespace fb { struct ConnectParams; }
class DataSetModel;
class PictureDelegate;
class QStackedWidget;
class TZentaroPictureCache;
class TZentaroStatusCellDelegate;

// One row of the coloured-status list (tabStatusListCustom), in the list's order.
struct TCustomStatusEntry
{
    int colorIndex = -1;  // COLOR_INDEX, 0 to 16
    QString name;         // NAME
    qint64 id = 0;        // ID
};

class TZentaroCollectionListViews : public QWidget
{
    Q_OBJECT

public:
    explicit TZentaroCollectionListViews(QWidget* parent = nullptr);
    ~TZentaroCollectionListViews() override;

    // ---- the views
    GridView* tvListDetails = nullptr;
    GridView* tvListDetailsPicture = nullptr;
    GridView* tvListCardDetails = nullptr;
    GridView* tvListCardPicture = nullptr;
    GridView* view(int AView) const;  // by TZentaroListView; null for another number
    static QString viewName(int AView);  // "tvListDetails" ...

    // The model of the main list; its columns are found by field name after every reset.
    void setModel(DataSetModel* model);
    DataSetModel* model() const { return m_model; }

    // The shown view (TZentaroListView); another number changes nothing.
    void setActiveView(int AView);
    int activeViewIndex() const { return m_active; }
    GridView* activeView() const { return view(m_active); }

    // The model row of the current record, and the selected rows of the shown view.
    int currentRow() const;
    QList<int> selectedRows() const;
    // The same rows in the order the user selected them.
    QList<int> selectedRowsInSelectionOrder() const;
    // In-place editing: on, the shown view's cells edit (table views) or the rows of its
    // focused card (card views, which show them as edit fields); off, no view edits (the
    // default).
    void setEditing(bool AOn);
    bool editing() const { return m_editing; }
    // The field a cell of the views shows (empty for none).
    QString cellField(const QModelIndex& ACell) const { return fieldAt(ACell); }

    // ---- view options (section "Collection" of General.ini is read and written by the page)
    // Picture size 0 small, 1 medium, 2 large of a picture view:
    //   tvListDetailsPicture  row height and both picture columns 80 / 100 / 130
    //   tvListCardDetails     picture rows 80 / 110 / 140 wide, 5 / 6 / 8 lines
    //   tvListCardPicture     card width 100 / 120 / 160, picture rows 4 / 6 / 8 lines
    // Other views or sizes change nothing.
    void setPictureSize(int AView, int ASize);
    // The size as the view shows it (0 for a view without pictures or an unknown look).
    int pictureSize(int AView) const;
    // Picture quality for all three picture views: 0 the small pictures (IMAGE_FRONT_SMALL,
    // IMAGE_BACK_SMALL), 1 the large ones (IMAGE_FRONT_LARGE, IMAGE_BACK_LARGE).
    void setPictureQuality(int AQuality);
    int pictureQuality() const { return m_quality; }
    QString frontPictureField() const;
    QString backPictureField() const;
    // Grid lines of a table view (both ways or none); for a card view the card border.
    void setShowGridLines(int AView, bool AOn);
    bool showGridLines(int AView) const;
    // The row indicator of a table view (card views: nothing).
    void setShowIndicator(int AView, bool AOn);
    bool showIndicator(int AView) const;
    // Card auto width of a card view (table views: nothing).
    void setCardAutoWidth(int AView, bool AOn);
    bool cardAutoWidth(int AView) const;
    // The footer of a table view: the number of rows under "Name" and the sums of the sum
    // columns of the rows shown (card views: nothing).
    void setFooterVisible(int AView, bool AOn);
    bool footerVisible(int AView) const;
    void updateFooters();

    // ---- status marks
    // The coloured statuses, in tabStatusListCustom's order (the n-th mark stands for the n-th).
    void setCustomStatuses(const QList<TCustomStatusEntry>& AList);
    const QList<TCustomStatusEntry>& customStatuses() const { return m_custom; }
    // While exporting the status cells yield their names as text (see statusDisplayText).
    void setExporting(bool AOn) { m_exporting = AOn; }
    bool exporting() const { return m_exporting; }
    // The text of a row's "Status" (ACustom false) or "Status (Custom)" cell in the shown view.
    QString statusDisplayText(int ARow, bool ACustom) const;
    // The mark geometry of a view as it is drawn now (caption width, card width).
    TStatusMarkGeometry markGeometry(int AView) const;
    // Whether clicks on marks toggle (default: TSettings::MainDataStatusEdit at each click).
    bool statusEditEnabled() const;

    // ---- pictures
    // The collection the pictures are read from (after every database switch; drops the cache).
    void setPictureDatabase(const fb::ConnectParams& AParams);
    // Drops the cached pictures (after pictures of items changed).
    void refreshPictures();
    // Shown for items without a picture (a light frame shows while a picture is on its way).
    void setNoPicture(const QPixmap& APixmap);
    TZentaroPictureCache* pictureCache() const { return m_pictures; }

    // ---- layouts (docs/GridLayoutFiles.md)
    // AType 0: stores the four views into AUserFile; 1: stores them into ADefaultFile (the
    // designed layouts), then restores each from AUserFile; 2: restores from ADefaultFile the
    // active view (AKind 0; other kinds concern the page's other grids and leave these views
    // alone). Errors of the files are swallowed. Sections "frmZentaroCollection.<view name>".
    void StoreRestoreGridLayouts(int AType, int AKind, const QString& AUserFile, const QString& ADefaultFile);
    static QString layoutSection(int AView);

    // Captions in the interface language and with the user's renamed captions of the settings
    // (RenameCatalog, RenameCustom1, ...), set as the display labels of the list's fields; done
    // after every load of the list and on every language change; call it after the renames
    // change.
    void retranslateUi();

Q_SIGNALS:
    // A click on a mark of row ARow: ACustom false for system mark APosition (1 Have ... 4 Sell),
    // true for coloured status APosition (from 1, in the list's order; may exceed the list's
    // length: the toggle then changes nothing). AGlobal: the mouse in screen coordinates.
    void statusMarkClicked(int ARow, bool ACustom, int APosition, const QPoint& AGlobal);
    // The mark under the mouse changed; APosition 0 when the mouse left the marks (hide a hint).
    void statusMarkHovered(int ARow, bool ACustom, int APosition, const QPoint& AGlobal);
    void activeViewChanged(int AView);
    // The current record of the shown view changed (model row, -1 for none).
    void currentRowChanged(int ARow);
    // A click on the header of a sortable column of a table view (the page sorts and then calls
    // setSortIndicator on both table views).
    void sortRequested(const QString& AKey, Qt::SortOrder AOrder, bool AExtend);
    // Double click or Enter on a record.
    void rowActivated(int ARow);
    // A double click on a cell of the shown view: its field. On a card the cell is the card
    // row's value under the mouse; on a row's caption the card's own index and no field.
    void cellDoubleClicked(const QModelIndex& ACell, const QString& AField);

protected:
    void changeEvent(QEvent* event) override;

private:
    friend class TZentaroStatusCellDelegate;
    struct ColumnDef;
    void buildView(int AView);
    bool m_editing = false;
    void applyDesign(int AView);
    void applyCardRows(int AView);
    void applyPictureSize(int AView);
    void onCellMoved(int AView, const QModelIndex& cell, const QRect& rect, const QPoint& pos, const QPoint& global);
    void onCellPressed(int AView, const QModelIndex& cell, const QRect& rect, const QPoint& pos, const QPoint& global,
                       Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void leaveMarks();
    QString fieldAt(const QModelIndex& cell) const;
    int modelColumn(const QString& field) const;
    void resizeCustomColumns();
    void onModelReset();
    void syncAfterLayout();
    // Where the marks of a status cell are drawn: the geometry, the cell's corner and the scale
    // (below 1 for marks made smaller to fit a narrow card); toMarks maps a mouse point into it.
    struct MarkSpace
    {
        TStatusMarkGeometry g;
        QPoint LT;
        double scale = 1.0;
        QPoint toMarks(const QPoint& pos) const;
    };
    MarkSpace markSpace(int AView, bool ACustom, const QRect& ACell) const;
    void setFieldCaptions();
    GridLayoutState designState(int AView) const;
    // The layout of a view as it stands (also before the model has columns).
    GridLayoutState currentState(int AView) const;
    void restoreState(int AView, const GridLayoutState& AState);

    DataSetModel* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::array<GridView*, 4> m_views{};
    std::array<int, 4> m_sizes{0, 0, 0, 0};
    // Layouts held while the model has no columns (before the first load), applied with them.
    std::array<GridLayoutState, 4> m_pending;
    bool m_applied = false;
    QStringList m_appliedKeys;
    std::array<PictureDelegate*, 6> m_pictureDelegates{};  // front, back of views 1, 2, 3
    std::array<TZentaroStatusCellDelegate*, 8> m_statusDelegates{};
    TZentaroPictureCache* m_pictures = nullptr;
    QList<TCustomStatusEntry> m_custom;
    int m_active = lvListDetailsPicture;
    int m_quality = 1;
    bool m_exporting = false;
    // The mark under the mouse (own state: the hover never moves the dataset).
    int m_hoverRow = -1;
    bool m_hoverCustom = false;
    int m_hoverPosition = 0;
};
