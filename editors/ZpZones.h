#pragma once
// The Zone Manager: the zones 0..500 of the project and, for the zone chosen, what belongs to it,
// either the points of one panel (loop points, panel I/O, module channels) or the
// cause-and-effect entries naming it. Panel points dragged onto another zone take it at once.
#include <bitset>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QListView;
class QMimeData;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TNetwork;

class TfrmZone : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZone(QWidget* parent = nullptr);

    static constexpr int kZoneCount = 501;
    // The pictures a zone row shows: nothing known in it, in use.
    static constexpr int kEmptyZoneIcon = 42;
    static constexpr int kUsedZoneIcon = 24;
    // The drag of the item list carries the keys of the items, one a line, under this type.
    static constexpr const char* kItemMimeType = "application/x-pellorin-zone-items";

    void SetNetwork(TNetwork& network);
    // The view chooser: one entry per panel that is no display repeater, the first chosen, then
    // "Cause And Effects".
    void FillPanelList();
    // Set by the caller before each show.
    bool FLiteProject = false;
    bool FBoldFonts = false;

    void FormShow();
    // Each activation of the window starts at zone 0 again, with its items shown.
    void FormActivate();
    void MarkUsedZones();
    void FillZoneItems(int zone);
    enum class TMoveMode { Move, Detail };
    // Each selected item of the item list (by key) into `zone`, or its details into lblloctxt.
    void MoveSelectedItems(int zone, TMoveMode mode, const QStringList& keys);
    void lstZoneSelectItem();
    void cmbViewPnlsChange();
    void lstZoneItmSelectItem();
    void radviewClick();
    void mnuSelectAllClick();
    void mnuCloseClick();
    void btnBackClick();

    // What the window shows, for its callers and tests.
    int ZoneIcon(int zone) const;
    int SelectedZone() const;
    void SelectZone(int zone);
    bool IsCauseEffectView() const;
    int ItemCount() const;
    QString ItemKey(int row) const;
    QString ItemCaption(int row) const;
    QString ItemLocation(int row) const;
    int ItemIcon(int row) const;
    // Selects the items whose keys are given (the others not).
    void SelectItems(const QStringList& keys);
    // What a drag of the selected items carries.
    QMimeData* SelectionMimeData() const;

    QTreeWidget* lstZone = nullptr;
    QStandardItemModel* FItems = nullptr;
    QTreeView* lstZoneItmList = nullptr;
    QListView* lstZoneItmIcons = nullptr;
    QStackedWidget* lstZoneItm = nullptr;
    QComboBox* cmbViewPnls = nullptr;
    QLabel* lblZnDesc = nullptr;
    QLabel* lblloctxt = nullptr;
    QRadioButton* radIcons = nullptr;
    QRadioButton* radList = nullptr;
    QPushButton* btnBack = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A cause-and-effect entry and the zones it names, from one pass over its table.
    struct TCEZoneEntry {
        int Icon;
        QString Name;
        std::bitset<kZoneCount> Zones;
    };
    void BuildCEZoneIndex();
    int ViewPanelRecNo() const;  // -1 for the cause-and-effect view or no panel
    void SetZoneIcon(int zone, int icon);
    void AddItem(const QString& key, int icon, const QString& caption, const QString& location);
    void SortItems();
    QStringList SelectedKeys() const;
    // The zone row a drop at that viewport point falls on; -1 over no row, or a refused drop (the
    // label then says why).
    int DropZoneAt(const QPoint& at);
    void AddLoopItems(int panelRecNo, int zone);
    void AddLocalIOItems(int panelRecNo, int zone);
    void AddChannelItems(int panelRecNo, int zone);

    TNetwork* FNetwork = nullptr;
    std::vector<TCEZoneEntry> FCEZones;
    bool FCEZonesBuilt = false;
};

extern TfrmZone* frmZone;
