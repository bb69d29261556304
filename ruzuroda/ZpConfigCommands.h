#pragma once
// The configuration commands: adding panels, modules, repeaters and devices, the add bar,
// deleting, and the device and loop operations.
class IMainContext;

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

protected:
    IMainContext& m_context;
};
