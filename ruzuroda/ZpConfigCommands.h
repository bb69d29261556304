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
};
