#pragma once
// The cause-and-effect commands: new entries, the summary, and taking a device out of every entry.
class IMainContext;

class TCauseEffectCommands {
public:
    explicit TCauseEffectCommands(IMainContext& context) : m_context(context) {}
    virtual ~TCauseEffectCommands() = default;

    virtual void actNewCEExecute();
    virtual void ShowCESummary();
    virtual void RemoveDeviceFromAllCE(int deviceKey, int subAddress);

protected:
    IMainContext& m_context;
};
