#pragma once
// The cause-and-effect commands: new entries, copies and add-to, the summary, where used, and
// taking items out of entries.
#include <cstdint>

#include <QList>
#include <QString>
#include <QStringList>

#include "cause_effect/CEWizardKit.h"

class IMainContext;
class QMenu;
struct TWhereUsedFinding;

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
    virtual bool CopyActionCE(int recNo);
    virtual bool CopyDisableCE(int recNo);
    virtual bool CopyTestCE(int recNo);
    virtual bool CopyGroupCE(int recNo);
    virtual bool CopyModeCE(int recNo);

    // Where used and removal (CERemoval.cpp)
    // Where used for the item selected in the list, else in the tree: fills the list window and the
    // entry keys; with `show` a finding is shown in the list window. True when an entry uses it.
    bool ShowWhereUsed(bool show);
    // The same for the item `key` names; its records are made current first.
    bool ShowWhereUsedOf(const QString& key, bool show);
    // Where Used (Ctrl+W and the menu items): an item that entries use shows its report.
    void actWhereUsedExecute() { ShowWhereUsed(true); }
    // The point editor's search: the report shown when anything uses the item.
    void RunWhereUsed(bool show) { ShowWhereUsed(show); }
    // The search itself, on the list's index when the window has one; nothing is shown.
    QList<TWhereUsedFinding> FindUses(const QString& key);
    // The entry keys the last search found, one per finding, in the order found.
    const QStringList& WhereUsedKeys() const { return FWhereUsedKeys; }
    // Takes `id` out of the list that the row letter `list` names, on the current entry of its
    // kind. True (refused) when a slot holding it stayed as the last member of its side.
    bool RemoveMemberFromList(char list, int64_t id);
    // A member row's Delete: the key is the row letter and the member's value.
    void DeleteCEEntryByList(const QString& key);
    // Takes a loop device (each sub-address) or an I/O module (each channel) out of every entry:
    // `id` -1 the selected item, else a device record on the current loop. True when no entry used
    // it; a last member of an entry side stays, with a warning.
    virtual bool RemoveDeviceFromAllCE(int64_t id);
    // The same for the item a key names ("D" a device, "H" an I/O module), whose panel and loop are
    // current: the deletion of a set of modules takes each module out.
    bool RemoveItemFromAllCE(const QString& key);

    virtual void actNewCEExecute();
    virtual void ShowCESummary();

    // Usage summary
    // Shows the summary window over a fresh summary, with the Cause & Effect folder selected.
    virtual void mnuCESummaryClick();
    // Deletes the entry of that key through the window's Delete command, then refreshes the
    // summary; nothing for an entry the navigator does not list.
    void DeleteCEEntryFromSummary(const QString& key);
    // The totals of the last summary, which the copy checks compare with the limits.
    TCETotals SummaryTotals() const { return FCETotals; }
    IMainContext& Context() { return m_context; }

protected:
    IMainContext& m_context;
    // The network's totals as the summary last counted them; the copy check reads them.
    TCETotals FCETotals;

private:
    QStringList FWhereUsedKeys;
};
