#pragma once
// The cause-and-effect commands: new entries, the summary, and taking a device out of every entry.
#include <QString>

#include "cause_effect/CEWizardKit.h"

class IMainContext;

class TCauseEffectCommands {
public:
    explicit TCauseEffectCommands(IMainContext& context) : m_context(context) {}
    virtual ~TCauseEffectCommands() = default;

    virtual void actNewCEExecute();
    virtual void ShowCESummary();
    virtual void RemoveDeviceFromAllCE(int deviceKey, int subAddress);

    // Usage summary
    // Shows the summary window over a fresh summary, with the Cause & Effect folder selected.
    void mnuCESummaryClick();
    // Deletes the entry of that key through the window's Delete command, then refreshes the
    // summary; nothing for an entry the navigator does not list.
    void DeleteCEEntryFromSummary(const QString& key);
    // The totals of the last summary, which the copy checks compare with the limits.
    TCETotals SummaryTotals() const { return FSummaryTotals; }
    IMainContext& Context() { return m_context; }
    // The copies and New entries the summary window offers (each copy false when refused).
    virtual bool CopyActionCE(int recNo);
    virtual bool CopyDisableCE(int recNo);
    virtual bool CopyTestCE(int recNo);
    virtual bool CopyModeCE(int recNo);
    virtual bool CopyGroupCE(int recNo);
    virtual void NewAction();
    virtual void NewDisablement();
    virtual void NewTestMode();

protected:
    IMainContext& m_context;
    TCETotals FSummaryTotals;
};
