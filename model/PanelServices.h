#pragma once
// What the panel table asks of the user interface while it changes a panel's devices and modules.
// The main window installs the real services; until then (and in tests that don't install a fake)
// nothing is refused and no window is shown.
#include <QList>

// The state in which the I/O module window's mimic page is shown for a new 16-zone mimic module.
struct TMimicSetup {
    int ModuleRecNo = -1;
    QList<int> MimicAddresses;  // addresses of the panel's live 8-zone mimic modules, each once, in record order
    int LedModeIndex = 3;       // entry of the LED mode list to select
    int SelectedAddress = -1;   // the address to select in the list, -1 for none
};

class IPanelServices {
public:
    virtual ~IPanelServices() = default;
    // The main window's radio check: True when removing or changing the device must be refused
    // (it shows its own warning).
    virtual bool CheckRadioRemoval(int panelRecNo, int loopRecNo, int deviceType) = 0;
    // Shows the I/O module window's mimic page modally; its own handlers store the user's choice.
    virtual void ShowMimicModuleSetup(const TMimicSetup& setup) = 0;
};

void SetPanelServices(IPanelServices* services);
IPanelServices* PanelServices();
