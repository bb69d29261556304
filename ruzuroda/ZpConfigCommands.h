#pragma once
// The configuration commands: adding panels, modules, repeaters and devices, the add bar,
// deleting, and the device and loop operations.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>

class IMainContext;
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
};
