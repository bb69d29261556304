#pragma once
// The configuration commands: adding panels, modules, repeaters and devices, the add bar,
// deleting, and the device and loop operations.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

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
    // The quick loop grid's changes into the project.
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
    // The panel's node built again after its loops changed, and the node of `selectKey` selected.
    void RebuildPanelNode(int panelRecNo, const QString& selectKey);
    // The selected loop when it is a loop of panel `panelRecNo` holding a device; -1 otherwise.
    int SourceLoop(int panelRecNo);
};
