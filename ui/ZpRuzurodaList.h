#pragma once
// The list beside the navigator tree: the contents of the selected node as rows of a report-style
// list (the panels of the project, the contents of a panel, the devices of a loop, the
// sub-addresses of a device, the channels of an I/O module, the panel I/O points, a modem, a
// dialer, a repeater), the column set of each view, the loop-current bars drawn over a panel's
// loop rows, the where-used rows under a point seen on its own, and the view-style and grid-line
// commands. Every row carries a key of the navigator's kind, so that selecting a row works like
// selecting the matching tree node.
//
// The list keeps no state between fills: every fill rebuilds it from the tables, using the
// cursors the navigator's selection handler positioned for the selected key.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/ListView.h"
#include "ui/ZpWhereUsed.h"

class QAction;
class QActionGroup;
class QListView;
class QProgressBar;
class QTreeWidgetItem;
class TLoopDeviceIndex;
class TNetwork;
struct RDeviceRec;
struct RSubDeviceRec;

// What the list needs of the main window, whose hosts (shell/ZpMainHosts) answer all of it; an
// operation with a body does nothing for a host that leaves it out, as a test's may.
class IRuzurodaHost {
public:
    virtual ~IRuzurodaHost() = default;

    // The open project (its tables may be closed when no project is open).
    virtual TNetwork& Network() = 0;
    // The key of the navigator's selected node ("0" when none is); its letter chooses the view.
    virtual QString SelectedKey() const = 0;
    virtual void SetModified(bool value) = 0;
    virtual bool IsLiteProject() const = 0;
    // The "Memory / Data Error" box.
    virtual void ShowMemoryDataError() = 0;
    // The loop's sounder current in mA (the loop table positioned on it) and its radio device
    // text; ZpLoopCurrent.h holds the computations the main window answers with.
    virtual double LoopSounderCurrent(int loopRecNo, bool recompute) = 0;
    // The same figure given the loop's live devices in record order, as the list's index for the
    // fill holds them; by default the indexed computation of ZpLoopCurrent.h.
    virtual double LoopSounderCurrentOf(int loopRecNo, const std::vector<int>& loopDevices, bool recompute);
    virtual void RadioDevicesText(int panelRecNo, int loopRecNo, QString& text) = 0;
    // An icon of the tree image list; none by default.
    virtual QIcon TreeImage(int index) const
    {
        (void)index;
        return {};
    }

    // The tree's hourglass cursor while a fill runs.
    virtual void SetTreeBusy(bool busy) { (void)busy; }
    // The wait window's status line, when that window is showing.
    virtual void ShowLoadStatus(const QString& text) { (void)text; }
    // The add bar below the list: its list emptied, its device-family panel hidden (a loop's view
    // keeps it), its quantity menu items shown or hidden, its list filled with the view's items.
    virtual void ClearAddList() {}
    virtual void HideFamilyPanel() {}
    virtual void SetAddQuantityItemsVisible(bool visible) { (void)visible; }
    virtual void FillAddList(const QString& selectedKey) { (void)selectedKey; }
};

// One row as the list holds it: cells past the last column are kept, though not shown.
struct TRuzurodaRow {
    QString Key;
    QString Caption;
    QStringList Cells;
    int Image = -1;  // index into the tree image list; -1 none
};

// The list's view styles, as the View menu offers them.
enum class TListViewStyle { Report, LargeIcon, SmallIcon, List };

class TRuzurodaList : public QObject {
    Q_OBJECT
public:
    // `bars` are the four loop-current bars, hidden children of the list's viewport.
    TRuzurodaList(TListView& list, const std::array<QProgressBar*, 4>& bars, IRuzurodaHost& host);
    ~TRuzurodaList() override;

    // Where a row item keeps its key (the main window reads it for the selected row).
    static constexpr int KeyRole = Qt::UserRole + 1;

    // Rebuilds the list for the selected key. With columnsChanged the view's columns are built
    // anew; without, the columns stay and only the rows are replaced.
    void FillRuzurodaList(bool columnsChanged);
    // No project: no rows, no columns, no bars.
    void Clear();

    // The start page, while no project is open: one column of recent project files, rows that
    // are replaced as a whole, and whether a row of a caption is there already.
    void SetStartPageColumns();
    void ClearRows();
    void AddStartPageRows(const std::vector<TRuzurodaRow>& rows);
    bool HasRowCaption(const QString& caption) const;

    // Row builders, also called after an edit to put one row back.
    void AddDeviceListItem(int deviceRecNo);
    void AddSubDeviceListItem(int subDeviceRecNo);
    void AddIOChannelListItem(int channelRecNo, bool wholeModule);
    void AddLocalIOListItem(int localIORecNo, bool wholeFolder);
    void AddModemListItem();
    void AddDialerListItem();
    void AddRepeaterListItem(int channelRecNo);
    // Puts one row back after an edit: `item` is deleted, `build` runs one row builder, and of the
    // rows it adds only the row of the edited key stays (a builder that also adds the where-used
    // rows would list them twice); then the list is sorted again.
    void ReplaceRow(QTreeWidgetItem* item, const std::function<void()>& build);
    // Column sets.
    void SetSubDeviceColumns(bool severalSubAddresses);
    void SetIOModuleColumns(bool wholeModule, int moduleType);
    void SetLocalIOColumns(bool wholeFolder);

    // The cause-and-effect entries have changed: where-used rows are searched afresh.
    void InvalidateMemberIndex() { m_whereUsed.Invalidate(); }
    // The entries that use the item a key names, from the list's where-used index (for the point
    // editor, which asks each time it opens).
    QStringList WhereUsedKeys(const QString& key) { return m_whereUsed.ShowWhereUsed(key); }
    TWhereUsed& WhereUsed() { return m_whereUsed; }

    // View menu: the four styles (each refills the list) and the grid lines (no refill). The
    // actions carry the objectNames of their menu items; the caller puts them into its menu.
    void SetViewStyle(TListViewStyle style);
    TListViewStyle ViewStyle() const { return m_style; }
    // The view that shows the same rows as icons with captions for the three icon styles; the
    // report style shows the list itself.
    void SetIconView(QListView* view);
    void mnuShowGridLinesClick(bool checked);
    QList<QAction*> CreateViewActions(QObject* owner);

    // Set while the add bar's device-family panel is slid in for a loop; cleared by every fill of
    // another view.
    bool FFamilyPanelShown = false;

    // What the list shows now, row by row in display order, and its column captions and widths.
    std::vector<TRuzurodaRow> Rows() const;
    QStringList ColumnCaptions() const;
    std::vector<int> ColumnWidths() const;
    TListView& List() { return m_list; }
    const std::array<QProgressBar*, 4>& LoopCurrentBars() const { return m_bars; }
    // The end colour a bar was last given (white, or red above 100 %).
    static QColor BarEndColour(const QProgressBar* bar);

    // printf's "%.2d" and "%.3d": zero-filled to the width.
    static QString ZeroPad(int value, int width);
    // A loop's displayed number n padded as the panel's highest displayed number m requires.
    static QString FormatLoopNumber(int n, int m);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TColumn {
        QString Caption;
        int Width;
    };
    enum class TStop { Completed, Early };

    // A stored value the fill put right is saved with the project.
    void RecordRepaired();

    // Column handling: the pending set is applied to the widget in one batch.
    void ClearColumns();
    void AddColumns(std::initializer_list<TColumn> columns);
    void AddColumn(const QString& caption, int width);
    // Widens each column to its widest text; never narrower than laid out.
    void FitColumnsToText();
    int ColumnCount() const { return int(m_columns.size()); }

    // Adds a row with the list's selection cleared first; returns its position.
    int AddRow(const TRuzurodaRow& row);
    void SortRows();

    // Views.
    TStop FillView(QChar letter, int recNo, bool columnsChanged);
    void FillRootView(bool columnsChanged);
    void AddPanelRow();
    void FillPanelView(int panelRecNo);
    void AddLoopRow(char protocol, int loopCount, int loopOffset);
    TStop FillLoopView(int loopRecNo, bool columnsChanged);
    TStop FillDeviceView(int deviceRecNo, bool columnsChanged);
    void FillIOModuleView(int moduleRecNo);
    void FillLocalIOFolderView(int panelRecNo, bool columnsChanged);
    void SetCauseEffectColumns(QChar letter);
    bool LocalIOShown(int lioType, bool variant, char protocol) const;

    // Cause-and-effect views (ZpRuzurodaRows.cpp): an entry's two sides, the folder's entries, a
    // member list one member a row, a sensor mode change and its device ranges.
    void FillCauseEffectRows(QChar letter, int recNo);
    void FillCEFolderRows();
    void AddCEDeviceRow(QChar prefix, const QString& text, int subRecNo);
    void AddCEChannelRow(QChar prefix, const QString& text, int channelRecNo);
    void AddCELocalIORow(QChar prefix, const QString& text, int localIORecNo);
    void AddCEGroupRow(int groupRecNo, QChar prefix);
    void AddDisabledLoopRow(int loopRecNo);
    // Nothing for day 0; `op` and `recNo` are those of the entry whose list is shown.
    void AddStartTimeRow(QChar prefix, int day, int minute, int hour, int op, int recNo);
    // Nothing for a first zone of 0.
    void AddZoneRangeRow(int firstZone, int filter, int lastZone, int op);
    void AddModeListItem(int modeRecNo);
    void AddModeEntryRow();

    // Row parts.
    int DeviceImage(const RDeviceRec& device) const;
    void AddSubDeviceCells(RSubDeviceRec& sub, bool severalSubAddresses, TRuzurodaRow& row);
    void AddWhereUsedRows(bool ownEntryKeys);
    int DeviceTypeAtAddress(int loopRecNo, int address);
    bool PositionDeviceOwners(int deviceRecNo);
    void PlaceLoopCurrentBar(int loopNumber, int row, float percent);
    void HideLoopCurrentBars();
    void AlignBarsWithFourthColumn();

    TNetwork& Net() const { return m_host.Network(); }
    bool TablesReady() const;

    TListView& m_list;
    std::array<QProgressBar*, 4> m_bars;
    IRuzurodaHost& m_host;
    TWhereUsed m_whereUsed;
    std::vector<TColumn> m_columns;
    TListViewStyle m_style = TListViewStyle::Report;
    QListView* m_iconView = nullptr;
    QActionGroup* m_styleGroup = nullptr;
    // The devices of the loops a panel or loop view lists, by loop and by address, made once per
    // fill: the loop figures and the beacon rule of device rows read it.
    std::unique_ptr<TLoopDeviceIndex> m_loopDevices;
    // The invalid-entry warning shows once per fill, however many members name a lost device.
    bool m_invalidEntryWarned = false;
};
