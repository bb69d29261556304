#pragma once
// The cause-and-effect commands: new entries, the summary, and taking a device out of every entry.
#include <cstdint>

#include <QString>

#include "cause_effect/CEWizardKit.h"

class IMainContext;
class QMenu;

class TCauseEffectCommands {
public:
    explicit TCauseEffectCommands(IMainContext& context) : m_context(context) {}
    virtual ~TCauseEffectCommands() = default;

    // Add-to menus, New and Copy
    // The two add-to submenus of the navigator's popup ("mnuAddtoCEInput", "mnuAddtoCEOutput")
    // rebuilt from the tables: actions, then disablements, then test modes, each last record first.
    void BuildAddToCEMenus();
    void BuildAddToCEMenus(QMenu& inputs, QMenu& outputs);
    // The selected item added to a side of entry `recNo`; refusals say why and change nothing.
    void mnuActInputClick(int recNo);
    void mnuActOutputClick(int recNo);
    void mnuDisInputClick(int recNo);
    void mnuDisOutputClick(int recNo);
    void mnuTstInputClick(int recNo);
    // A new entry through its wizard; the summary's New list asks for the totals again after it.
    void NewAction(bool showSummaryAfter = false);
    void NewDisablement(bool showSummaryAfter = false);
    void NewTestMode(bool showSummaryAfter = false);
    // The navigator's Copy of the selected entry.
    void mnuCopyCEClick();
    // A copy of one entry, for the navigator and the summary alike; false when refused (a limit,
    // absent members, no usable name) or when the entry cannot be read.
    bool CopyActionCE(int recNo);
    bool CopyDisableCE(int recNo);
    bool CopyTestCE(int recNo);
    bool CopyGroupCE(int recNo);
    bool CopyModeCE(int recNo);

    virtual void actNewCEExecute();
    virtual void ShowCESummary();
    virtual void RemoveDeviceFromAllCE(int deviceKey, int subAddress);

protected:
    // Shows the summary window, whose New list makes the entries.
    virtual void mnuCESummaryClick();

    IMainContext& m_context;
    // The network's totals as the summary last counted them; the copy check reads them.
    TCETotals FCETotals;
};
