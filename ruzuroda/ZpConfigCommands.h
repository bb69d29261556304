#pragma once
// The configuration commands: adding panels, modules, repeaters and devices, the add bar,
// deleting, and the device and loop operations.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

class IAddBarList;
class IMainContext;
class QAction;
class QMenu;
class TNavNode;
class TfrmProgress;

// Where a base sounder was placed: panel number, loop number and address.
struct TDeviceItem {
    int Panel = 0;
    int Loop = 0;
    int Address = 0;
    bool operator==(const TDeviceItem&) const = default;
};

class TConfigCommands {
public:
    explicit TConfigCommands(IMainContext& context) : m_context(context) {}
    virtual ~TConfigCommands() = default;

    virtual void actNewPanelExecute();
    virtual void actNewIOModuleExecute();
    virtual void actNewRepeaterExecute();
    virtual void actNewDeviceExecute();
    virtual void actDeleteExecute();
    virtual void DeleteSelectedDevice();
    virtual void DeleteSelectedIOModule();
    // The add bar's device-family buttons.
    virtual void cmdlstDiscoClick();
    // The quick loop grid's changes into the points of the panel it was filled for, when the grid
    // was changed since it was filled (ZpQuickConfig.cpp).
    virtual void StoreQuickConfig(bool unused);
    // The open network switched to the newer panel code's hour masks; no question is asked.
    virtual void UpgradeNetworkCode();
    // Adds one panel from a short key (third character the protocol letter, fourth the loop
    // count for 'H', 'A' and 'U'): the lowest free node number, the default name, its loops and
    // nodes. The new panel's record number; -1 when it was refused (the user was told).
    // ZpAddPanel.cpp, with New Panel.
    virtual int AddPanel(const QString& key, bool variant, bool flagA, bool flagE);
    // The Quick Config command on the selected panel.
    virtual void actQuickConfigExecute();

    // ---- Quick configuration bridge (ZpQuickConfig.cpp) ----
    // The grid cleared and filled for the current panel, shown, and stored when it was changed.
    void RunQuickConfig();
    // The grid filled with the panel of that node number: one tab per loop in loop-number order,
    // a row per point below the loop's address bound.
    void FillQuickConfig(int nodeNumber);
    // The grid's panel chooser: the shown panel stored, the grid's rows filled for the other one.
    void SwitchQuickConfigPanel(int nodeNumber);
    // The panel record the grid was last filled for (-1: none); StoreQuickConfig writes to it.
    int FQuickConfigPanel = -1;

    // ---- Zone and sensitivity manager launches (ZpManagerLaunch.cpp) ----
    // The Zone Manager on the project; the project counts as modified however it was closed.
    void mnuZoneManagerClick();
    void cmdZonesClick();
    // The Sensitivity Manager on the project; modified afterwards as the Zone Manager.
    void mnuSensClick();

    // ---- Loop Manager launch and its device replacement (ZpLoopMgrLaunch.cpp) ----
    // Loop Mgr: the Loop Manager on the loop of the selected node when that loop holds devices;
    // the navigator rebuilt after it closes.
    virtual void cmdLoopMgrClick();
    // The device replaced by one of `newType` at its address, zone 1 and no text: kept, with what
    // Change Device Type or the add dialog would say, when an entry or a base sounder needs it or
    // the panel's points would pass their budget. The new device's record; -1 when kept.
    int ReplaceLoopDevice(int deviceRecNo, int newType);

    // ---- Delete: devices and modules (ZpDeleteDevices.cpp) ----
    struct TItemSelection;
    // The one deletion of a loop device, whatever asked for it: the device and every point record
    // it owns flagged deleted, the loop's sounder current recounted and stored. False when the
    // device is no live device of that loop and panel, or the panel refused its removal.
    bool DeleteLoopDevice(int panelRecNo, int loopRecNo, int deviceRecNo);
    // Delete on a loop device: its refusals, the list of what uses it (whose Delete button goes on
    // through DeleteSelectedDevice), the confirmation, the deletion and the tree brought up to date.
    void DeleteDeviceItem(const TItemSelection& item);
    // Delete on an I/O module, as DeleteDeviceItem does; a module of a linked set takes the set.
    void DeleteIOModuleItem(const TItemSelection& item);
    // Delete All Devices on Loop, on the selected loop (or the loop of the selected device).
    void mnuClearLoopClick();

    // ---- Change Device Type (ZpChangeType.cpp); loop offsets and captions (ZpLoopOffsets.cpp) ----
    // The selected loop device gets another type in place: same record and address, new
    // sub-addresses, sub-address 0 taking the dialog's text and zone.
    virtual void actChangeDevTypeExecute();
    // Every panel's stored loop offset recomputed in node-number order; the current panel stays.
    void UpdateLoopOffsets();
    // The navigator's loop captions brought up to the stored offsets, under the progress window,
    // and the navigator rebuilt; nothing without a panel. The current panel stays.
    void RefreshLoopCaptions();

    // The add bar's panel items (ZpAddModules.cpp, with New I/O Module and New Repeater). `key`
    // is the item's key ("!H" + module type, "!q", "!r"); `targetKey` the key of the panel node it
    // was dropped on, empty when it was not dropped. The key finds the node, so the node's tree
    // index the add bar also passes is not needed.
    virtual void AddIOModule(const QString& key, const QString& targetKey, const QString& targetIndex);
    virtual void AddModem(const QString& key, const QString& targetKey, const QString& targetIndex);
    virtual void AddRepeater(const QString& key, const QString& targetKey, const QString& targetIndex);

    // ---- Adding loop devices (ZpAddDevices.cpp) ----
    // One pass of New Device on the selected loop: the dialog once, then its quantity of devices
    // (or a base sounder on each ticked host). True while the loop can take another device.
    bool AddLoopDevices();
    // "1" up to the loop's highest address, minus the addresses of its live devices. The loop
    // becomes the current loop; the device cursor stays. Empty for an unreadable loop.
    QStringList FreeLoopAddresses(int loopRecNo);
    // Whether a base sounder may take `address` on the current loop (panel number, loop number
    // from 1): always outside a 'U' project; there, not when a live device of the loop has it.
    bool IsBaseSounderAddressFree(int panelNumber, int loopNumber, int address);
    // The add bar: one device of the key's type ("!D" + protocol letter + type) at the lowest
    // free address of the current loop, or of the loop node `targetKey` it was dropped on;
    // a base sounder type asks for its hosts. False when the add stopped before the radio gate.
    bool AddLoopDevice(const QString& key, const QString& targetKey, const QString& targetIndex);
    // The add bar: a base sounder of the key's type on the current device. True when added.
    bool AddBaseSounder(const QString& key, const QString& hostKey, const QString& targetIndex);
    // The add bar's "Add n New": the adds between these end as one edit, with one stamp, sort and
    // refill and at most one current warning.
    void BeginAddBatch() { ++FAddBatchDepth; }
    void EndAddBatch();

    // What Delete and Change Device Type work on: the list's selected item, else the tree's.
    struct TItemSelection {
        QString Key;                // empty: nothing to work on (no list row and no tree node)
        TNavNode* Holder = nullptr;  // the node whose children hold the item
        bool FromList = false;       // the item is a row of the list beside the tree
        int Number = -1;             // the record number in the key
    };
    TItemSelection SelectedItem() const;
    // After the item was deleted: its node leaves the holder and, when it came from the list, its
    // row leaves the list.
    void RemoveSelectedItem(const TItemSelection& item);

    // ---- Delete: the command and its items other than devices and modules (ZpDelete.cpp) ----
    // The record number in the key of the item the last Delete worked on.
    int FDeleteRecNo = -1;


    // ---- Device and loop operations (ZpLoopOps.cpp) ----
    // The tree popup's items that its opening prepares; the two loop items carry their submenus
    // only while an empty loop is on offer, so that a click on them without one is heard.
    struct TTreePopupItems {
        QAction* MoveLoopTo = nullptr;
        QMenu* MoveLoopToMenu = nullptr;
        QAction* CopyLoopDevices = nullptr;
        QMenu* CopyLoopDevicesMenu = nullptr;
        QAction* FullExpand = nullptr;
        QAction* FullContract = nullptr;
    };
    void mnuPopTreeViewPopup(const TTreePopupItems& items);
    // The loop items clicked without a submenu: there is no empty loop to offer.
    void mnuMoveLooptoClick(const QMenu* submenu);
    void mnuCopyLoopDevicesClick(const QMenu* submenu);
    // A submenu item: the selected loop's devices to the empty loop `destLoopRecNo` of panel
    // `panelRecNo`, moved (the same records) or copied (new records).
    void MoveLoopDevices(int destLoopRecNo, int panelRecNo);
    void CopyLoopDevices(int destLoopRecNo, int panelRecNo);
    // The address picker: a free address of the selected device's loop, or -1.
    int SelectFreeAddress();
    // Copy Device... (`nextFree` false) and Copy Device (Next Free Address).
    void CopyDevice(bool nextFree);
    // Change Address..., from the tree's popup or the point editor's Change button.
    void mnuMoveDeviceClick();
    // The points a panel may hold: 800, 200 in a single-panel project.
    static int PointBudget();

    // Set while New Panel runs its wizard.
    uint8_t FUseNewPanelWizard = 0;

    // The base sounders placed since the project was opened (both add paths fill it). Kept for
    // what the Add dialog shows; a live device of the loop decides whether an address is taken,
    // so a stale entry here never refuses one.
    std::vector<TDeviceItem> FBaseSounders;
    // A panel's node address changed, or another project came: the entries no longer name
    // the places they were made for.
    void ClearBaseSounders() { FBaseSounders.clear(); }

protected:
    IMainContext& m_context;

private:
    // ---- Delete: devices and modules (ZpDeleteDevices.cpp) ----
    // The live device with its loop and panel, all three current; false when it is none.
    struct TDevicePlace {
        int Panel = -1;
        int Loop = -1;
        int Device = -1;
    };
    bool PlaceDevice(int deviceRecNo, TDevicePlace& at);
    // What stops a device's deletion before anything is asked or shown (the user was told): a
    // base sounder on it, a sensor mode change row ending at it and, with `master`, the radio
    // master rule (Delete asks that one after the where-used list).
    bool DeviceDeletionRefused(const TDevicePlace& at, bool master = true);
    // The device leaves with its node and list row; a base sounder's host loses its mark, the
    // loop node shows its new state and the project is marked modified.
    void FinishDeviceDeletion(const TItemSelection& item, const TDevicePlace& at);
    // Whether an entry's member list or a sensor mode change row's end still names the device, as
    // a search made now finds it; the device's place is current again after.
    bool DeviceStillUsed(const TDevicePlace& at);
    // The loop device carrying `baseRecNo` as its base sounder; -1 when none does.
    int HostOfBaseSounder(int loopRecNo, int baseRecNo);
    // After a device at that place was deleted: its base sounder note goes, and its host (when it
    // was a base sounder) no longer carries one.
    void ForgetDeletedDevice(const TDevicePlace& at, int address, int host);
    // The modules a deletion of `moduleRecNo` takes: the whole linked set of its panel for a
    // linked module, else the module alone. Record order.
    std::vector<int> ModulesDeletedWith(int moduleRecNo);
    // An 8-zone mimic that a 16-zone mimic follows stays (the list of those shown).
    bool MimicAttachmentRefused(const std::vector<int>& modules);
    // The where-used list of the modules: their channels' entries and the groups listing them.
    // `closeOnly` is set when the list must not offer Delete.
    QStringList ModuleUseLines(const std::vector<int>& modules, bool& closeOnly);
    void FinishModuleDeletion(const TItemSelection& item, int panelRecNo, const std::vector<int>& modules);
    // Shows the where-used list of a deletion; Delete and Cancel offered unless `closeOnly`.
    void ShowDeletionUses(uint8_t deleteKind, const QString& heading, const QStringList& lines, bool closeOnly);

    // ---- Delete: the command and its items other than devices and modules (ZpDelete.cpp) ----
    // The deletion of the item by its kind.
    void DeleteItem(const TItemSelection& item);
    void DeletePanelItem(const TItemSelection& item);
    // The list window with Close alone when the panel's loops or panel I/O are still in use.
    bool PanelLoopsInUse(int panelRecNo);
    bool PanelIOInUse(int panelRecNo);
    void RemoveModemItem(const TItemSelection& item);
    void RemoveDialerItem(const TItemSelection& item);
    void RemoveRepeaterItem(const TItemSelection& item);
    void DeleteEntryItem(const TItemSelection& item);
    void DeleteGroupItem(const TItemSelection& item);
    void DeleteUseRow(const TItemSelection& item);
    // The list window's lines shown with its Close button alone; false (nothing shown) without any.
    bool ShowRefusalList(const QString& heading, const QStringList& lines);
    bool Confirmed(const QString& text);
    // After an entry went: the project marked, its node and row gone, the add-to menus rebuilt.
    void EndEntryDeletion(const TItemSelection& item);

    // ---- Change Device Type (ZpChangeType.cpp) ----
    // The panel's point budget, and the refusal of a device that would pass it (the add dialog's
    // text, which Change Device Type shows too). ZpAddDevices.cpp.
    static QString PointBudgetRefusal(int needed, int free);
    // Change Device Type's refusals before the dialog: true when the device may change (the
    // current device, on its panel and loop); the user was told otherwise, except for the
    // types that are passed over without a word.
    bool DeviceTypeMayChange();

    // ---- The one device-add routine (ZpAddDevices.cpp) ----
    // The dialog and the add bar choose address, zone, text and quantity differently, and word
    // their refusals differently; everything else about an add is theirs in common.
    enum class TAddPath { Dialog, AddBar };
    struct TDeviceUnit {
        int Address = 0;
        int Zone = 1;
        QString Location;
        int Host = -1;  // a base sounder's host device record; its address, zone and text follow
    };
    struct TDeviceAdd {
        TAddPath Path = TAddPath::Dialog;
        int Panel = -1;
        int Loop = -1;
        int Type = -1;
        std::vector<TDeviceUnit> Units;
        // The addresses free when the add began, by address; a unit at any other stops the add.
        std::vector<bool> Free;
    };
    enum class TAddStop { None, Refused, Failed };
    struct TDeviceAddOutcome {
        int Added = 0;
        TAddStop Stop = TAddStop::None;  // Refused: by a check before the radio gate
    };
    TDeviceAddOutcome AddDevicesTo(const TDeviceAdd& add);
    // Once something was added: the loop's current recounted and stored, its node sorted and
    // pictured, the panel stamped, the project marked, the list refilled; the warning when the
    // loop's sounders draw more than its budget. `deviceRecNo`: a device added to the loop.
    void EndDeviceAdd(int panelRecNo, int loopRecNo, int deviceRecNo);
    int FAddBatchDepth = 0;
    // What a batch's adds leave for its end (panel -1: nothing was added).
    int FBatchPanel = -1;
    int FBatchLoop = -1;
    int FBatchDevice = -1;
    static TDeviceAdd AddBarAdd(int panel, int loop, int type);
    static TDeviceUnit HostUnit(int hostRecNo);
    // Fitting a base sounder to the unit's host: where it goes, or false (the user was told).
    bool PlaceOnHost(const TDeviceAdd& add, TDeviceUnit& unit);
    // The base sounder just added takes its host's zone and text on every point; the host is
    // marked as carrying it and the placing noted.
    void FitToHost(const TDeviceAdd& add, const TDeviceUnit& unit, int baseRecNo);
    // The 'KMV' sounders cannot follow tones above 7: true (with the warning) when the panel
    // has one.
    bool SounderTonesRefused(int panelRecNo);
    // Offers the loop's free hosts for a base sounder of `type` in the host picker and shows it;
    // the ticked hosts' records, none when there were none to offer (`noHostText` shown) or the
    // user cancelled.
    std::vector<int> PickHosts(int panelRecNo, int loopRecNo, int type, const QString& noHostText);
    // The loop of the selected node (a loop or one of its devices); -1 for anything else.
    int SelectedLoop() const;

    // What the wizard asked for: amounts per device row and loop column.
    struct TWizardDevices {
        std::array<std::array<int, 4>, 4> Amounts{};
        bool Dodedaziv = false;
        TfrmProgress* Progress = nullptr;
    };
    struct TLoopsOutcome {
        bool DeviceFailed = false;
        int Points = 0;
    };
    // The panel record added and current, its protocol letter set; -1 (with the memory/data
    // error shown) when the project refused it.
    int NewPanelRecord(const QString& name, char protocol, bool variant, bool flagA, bool flagE);
    // What every new panel gets after its record: "Resound for fire in other zone", its node, and
    // its loops ("Loop n"; "Loop" in a single-panel project) with their nodes; with `devices`,
    // each loop's standard devices as well.
    TLoopsOutcome FinishNewPanel(int panelRecNo, const TWizardDevices* devices);
    // Selects the panel's navigator node, found by its key.
    void SelectPanel(int panelRecNo);
    void AddPanelAndEdit(const QString& key, bool panelU);
    void RunNewPanelWizard();

    // One module for a panel, as New I/O Module and the add bar both ask for it.
    struct TModuleAdd {
        int Panel = -1;
        int Type = 0;
        int Address = 0;  // 0: the lowest the panel leaves free
        QString Name;
        // New I/O Module refuses any kind while the panel holds its 15 repeater modules; the add
        // bar refuses only another repeater module.
        bool AnyKindAtRepeaterLimit = false;
    };
    // The new module's record number, its template applied and its node added, the panel stamped
    // and the project marked modified; -1 when it was refused (nothing changed).
    int AddModuleTo(const TModuleAdd& add);
    // The live panel selected in the tree, current; -1 when none is.
    int SelectedPanel();
    // The panel an add-bar item goes to: the node it was dropped on (selected first), else the
    // selected panel; current; -1 when that is no live panel.
    int AddBarPanel(const QString& targetKey);

    // ---- Device and loop operations (ZpLoopOps.cpp) ----
    // On a 'U' loop a base sounder needs an address within the loop (`checkHighest`) and free;
    // false, with the add path's message, when `address` is not. The current panel and loop.
    bool BaseSounderAddressAllowed(int address, bool checkHighest);
    // The device of the selected item (a device or one of its points), current with its loop
    // and panel; -1 when the item is no live device.
    int SelectedDevice();
    // The panel's node built again after its loops changed, with the branches the user had open
    // open again; the node of `selectKey` selected, else the node of `fallbackKey` when given.
    void RebuildPanelNode(int panelRecNo, const QString& selectKey, const QString& fallbackKey = QString());
    // The selected loop when it is a loop of panel `panelRecNo` holding a device; -1 otherwise.
    int SourceLoop(int panelRecNo);

    // ---- Add bar (ZpAddBar.cpp, ZpDropLocation.cpp) ----
public:
    // The key of the item being dragged or added (an add-bar item's key, or "|" and a location
    // text from the notes); empty while nothing is carried.
    QString FDragKey;
    // The add list on the window; none in a window without one.
    IAddBarList* FAddList = nullptr;
    // Carries out an add-bar item: `targetKey` and `targetIndex` name the node it was dropped on
    // (empty when it was not dropped), `count` is the "Add n New" quantity (0: once), `flagsKey`
    // the item's own key, from which a panel's flags are read.
    void DispatchAddBarItem(const QString& key, const QString& targetKey, const QString& targetIndex, int count,
                            const QString& flagsKey);
    // A location text ("|" and the text) dropped on the node `targetKey`: the object's text or name.
    void DropLocationText(const QString& key, const QString& targetKey, const QString& targetIndex);
};
