#pragma once
// What a command controller may ask of the main window: the project, the navigator's selection,
// the save state, refreshing what shows the project, the wait window and the dialog seams. The
// controllers see the window only through this, so that each can be driven by a fake in tests.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/Dialogs.h"

class QDialog;
class QWidget;
class TNavNode;
class TNavigator;
class TNetwork;
class TRuzurodaList;

class TProjectFiles;
class TMainSettings;
class TRecentProjects;
class TNotes;
class TEditDispatcher;
class TConfigCommands;
class TCauseEffectCommands;
class TPanelCommands;
class TReportCommands;

// The steps an edit of the project ends with. Each edit names the steps its case takes, in the
// order its case takes them: the cases differ in what comes first (a modem edit refills the list
// before it marks the project, a dialer edit marks it before it writes anything).
enum class TEditStep {
    Stamp,             // the change time of panel `Panel` stamped
    Modified,          // the project marked modified; the list forgets its where-used index with it
    ModifiedKeepIndex, // as Modified, but only for a project not modified yet: for edits that change
                       // no cause-and-effect member, so a modified project keeps its where-used index
    Write,             // the edit's own writes (`Write`)
    Caption,           // `Node` captioned `Caption`
    Rebuild,           // the child `Key` of `Node` removed and built again by `Build` (none: no node)
    Sort,              // the tree re-sorted
    Tree,              // the tree rebuilt whole
    List,              // the list refilled
    Row,               // the edited row put back by `Row`; the list refilled when it has none
    Path,              // the status bar's path shown again for what it shows, with the edit's names
};

// What the steps work on; each edit gives what its steps need (every member has its default, so
// an edit names only those).
struct TEditEnding {
    std::vector<TEditStep> Steps{};
    int Panel = -1;
    std::function<void()> Write{};
    TNavNode* Node = nullptr;
    QString Caption{};
    QString Key{};
    std::function<void(TNavNode*)> Build{};
    // Whether it found the edited row and put it back.
    std::function<bool()> Row{};
};

class IMainContext {
public:
    virtual ~IMainContext() = default;

    // The project and the navigator's selection.
    virtual TNetwork& Network() = 0;
    virtual TNavigator& Navigator() = 0;
    // The key of the selected node, "0" when none is.
    virtual QString SelectedKey() const = 0;
    virtual TNavNode* SelectedNode() const = 0;
    // The key of the list's selected item, empty when it has none.
    virtual QString ListSelectedKey() const { return QString(); }
    virtual bool IsLiteProject() const = 0;
    virtual void SetLiteProject(bool value) = 0;

    // Save state.
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool value) = 0;
    // Stamps the panel's change time, as every change of its configuration must.
    virtual void StampPanel(int panelRecNo) = 0;
    // How every edit ends: its steps, each through the operations below, in the edit's order.
    void EndEdit(const TEditEnding& ending);

    // What shows the project.
    virtual void RefreshNode(TNavNode* node) = 0;
    virtual void RefreshTree() = 0;
    virtual void RefreshList(bool columnsChanged) = 0;
    virtual void ClearList() = 0;
    // The list beside the tree, for the commands that rebuild single rows of it; none where the
    // window has no list. Whether it has the input focus.
    virtual TRuzurodaList* RuzurodaListView() { return nullptr; }
    virtual bool ListHasFocus() const { return false; }
    virtual void UpdateCommandState() = 0;
    // The short "Added" notice beside the pointer, after an item was added to an entry.
    virtual void ShowAddedNotice() {}
    virtual void UpdateNavigatorCaption() = 0;
    virtual void SetWindowCaption(const QString& caption) = 0;
    virtual QString WindowCaption() const = 0;
    // The tree, the dial-up button and the status bar as an open or closed project leaves them.
    virtual void ShowProjectState(bool open) = 0;
    virtual void DrawSaveProgress(bool on) = 0;
    // The automatic save: the interval of the settings, or stopped.
    virtual void ApplyAutoSaveInterval() = 0;
    virtual void StopAutoSave() = 0;

    // The wait window.
    virtual void ShowWait(const QString& heading) = 0;
    virtual void SetWaitStatus(const QString& text) = 0;
    virtual void CloseWait() = 0;

    // The message-box and modal-form seams, over the main window.
    virtual int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual int ShowForm(QDialog* form) = 0;
    // An operation that writes records as it goes: a write the disk refused meanwhile is told, with
    // the memory/data error, once it has ended. The same for a modal form that writes as the user
    // works in it.
    void RunWriting(const std::function<void()>& operation);
    int ShowWritingForm(QDialog* form);
    virtual QWidget* DialogParent() = 0;

    // The commands the shared windows run, so that none of them calls the frame itself: the list
    // window's Delete takes the item out of every cause-and-effect entry (true when none used it;
    // -1 the selected item), then deletes it.
    virtual bool RemoveDeviceFromAllCE(int64_t id) = 0;
    virtual void DeleteSelectedDevice() = 0;
    // The window's Delete command on the selection (the summary window deletes entries with it).
    virtual void actDeleteExecute() = 0;
    virtual void DeleteSelectedIOModule() = 0;
    // Change Address on the selected device (the point editor's Change button).
    virtual void mnuMoveDeviceClick() = 0;
    // Forgets the base sounders placed so far (the configuration commands keep them): the panel
    // editor's node address changed.
    virtual void ClearBaseSounders() = 0;
    // The loop numbering across panels, after panels were added, deleted, edited or read: every
    // panel's loop offset recomputed, then the navigator's loop captions shown with it (the
    // configuration commands keep both).
    virtual void UpdateLoopOffsets() = 0;
    virtual void RefreshLoopCaptions() = 0;
    // The Loop Manager's Convert To Wireless on one loop device: replaced by a device of `newType`
    // at its address, zone 1 and no text, through the one device deletion (the configuration
    // commands keep both). The new device's record number; -1 when the device was kept, the user
    // told why.
    virtual int ReplaceLoopDevice(int deviceRecNo, int newType) = 0;
    // The memory/data error of the project files.
    virtual void ShowMemoryDataError() = 0;
    // The start window's choice to connect to a panel (its FConnectToPanel), which Dial Up reads
    // and clears.
    virtual bool ConnectToPanelChosen() const = 0;
    virtual void SetConnectToPanel(bool chosen) = 0;

    // A new project of that file name, and the save of the open project; each true when done.
    virtual bool CreateProject(const QString& fileName, int Lite) = 0;
    virtual bool SaveProject() = 0;

    // The other controllers, for the commands that run one another's work.
    virtual TProjectFiles& ProjectFiles() = 0;
    virtual TMainSettings& Settings() = 0;
    virtual TRecentProjects& Recent() = 0;
    virtual TNotes& Notes() = 0;
    virtual TEditDispatcher& Edits() = 0;
    virtual TConfigCommands& Config() = 0;
    virtual TCauseEffectCommands& CauseEffect() = 0;
    virtual TPanelCommands& Panels() = 0;
    virtual TReportCommands& Reports() = 0;
};
