/*
 * Lets controller tests run without a window by implementing IMainContext over a real network and
 * navigator. State the window would keep in widgets is held in plain public fields that a test
 * sets or reads directly. Requests either change such a field, go on to a controller, add a text
 * to calls, or do nothing. The controllers reach each other through the accessors here, so they
 * share one network, one selection and one modified flag. The order of the members at the end
 * decides what outlives what.
 */
#pragma once
// A stand-in for the main window as the controllers see it: a real project and navigator, the
// real controllers unless a test swaps one, and every call to the window noted in `calls`. An edit
// ends through IMainContext::EndEdit as it does on the window, so its steps show here in its order.
#include <memory>

#include <QAction>
#include <QStringList>
#include <QTextEdit>
#include <QToolBar>
#include <QTimer>

#include "cause_effect/ZpCECommands.h"
#include "comms/ZpPanelCommands.h"
#include "editors/ZpEditDispatcher.h"
#include "model/WNetwork.h"
#include "reports/ZpReportCommands.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "shell/ZpNotes.h"
#include "shell/ZpProjectFiles.h"
#include "shell/ZpRecentProjects.h"

// The controllers keep working against this object's address, which the constructor passes to
// them, so it has to stay where it was made.
class FakeMainContext : public IMainContext {
public:
    FakeMainContext();
    ~FakeMainContext() override;

    // One text per noted request, oldest first, with the argument in it where it matters, such as
    // "modified 1" or "stamp 3". Tests compare these texts, so changing the wording in the source
    // file changes what they see.
    QStringList calls;
    QString caption;  // the last one set
    // Writing the field directly sets up a state silently; going through SetModified also adds an
    // entry to calls.
    bool modified = false;
    // Read both by IsLiteProject here and by the navigator's host, so one assignment changes the
    // answer for both.
    bool lite = false;
    bool connectToPanel = false;

    TNetwork& Network() override { return network; }
    TNavigator& Navigator() override { return *navigator; }
    // Comes from the real navigator, so a test has to select a node there, unlike the list's key,
    // which is just a field.
    QString SelectedKey() const override { return navigator->SelectedKey(); }
    // The list's selected item, as a test sets it.
    QString listKey;
    QString ListSelectedKey() const override { return listKey; }
    TNavNode* SelectedNode() const override { return navigator->SelectedNode(); }
    bool IsLiteProject() const override { return lite; }
    void SetLiteProject(bool value) override { lite = value; }
    bool IsModified() const override { return modified; }
    void SetModified(bool value) override;
    void StampPanel(int panelRecNo) override;
    void RefreshNode(TNavNode* node) override;
    void RefreshTree() override;
    void RefreshList(bool columnsChanged) override;
    void ClearList() override;
    void UpdateCommandState() override;
    // The empty overrides, like this one, leave no trace in calls.
    void UpdateNavigatorCaption() override {}
    void SetWindowCaption(const QString& caption) override;
    QString WindowCaption() const override { return caption; }
    void ShowProjectState(bool open) override;
    void DrawSaveProgress(bool) override {}
    void ApplyAutoSaveInterval() override;
    void StopAutoSave() override;
    void ShowWait(const QString& heading) override;
    void SetWaitStatus(const QString&) override {}
    void CloseWait() override;
    int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    int ShowForm(QDialog* form) override;
    // Null leaves dialogs without a parent, as there is no window to own them.
    QWidget* DialogParent() override { return nullptr; }
    bool RemoveDeviceFromAllCE(int64_t id) override;
    void DeleteSelectedDevice() override;
    // Forwards like this look the controller up at each call, so one swapped in by a test takes
    // effect from the next call on.
    void actDeleteExecute() override { config->actDeleteExecute(); }
    void DeleteSelectedIOModule() override;
    void mnuMoveDeviceClick() override { config->mnuMoveDeviceClick(); }
    void ClearBaseSounders() override;
    void UpdateLoopOffsets() override { config->UpdateLoopOffsets(); }
    void RefreshLoopCaptions() override { config->RefreshLoopCaptions(); }
    int ReplaceLoopDevice(int deviceRecNo, int newType) override { return config->ReplaceLoopDevice(deviceRecNo, newType); }
    void ShowMemoryDataError() override;
    bool ConnectToPanelChosen() const override { return connectToPanel; }
    void SetConnectToPanel(bool chosen) override { connectToPanel = chosen; }
    bool CreateProject(const QString& fileName, int Lite) override { return projectFiles->CreateProject(fileName, Lite); }
    bool SaveProject() override { return projectFiles->SaveProject(); }
    TProjectFiles& ProjectFiles() override { return *projectFiles; }
    TMainSettings& Settings() override { return *settings; }
    TRecentProjects& Recent() override { return *recent; }
    TNotes& Notes() override { return *notes; }
    TEditDispatcher& Edits() override { return *edits; }
    TConfigCommands& Config() override { return *config; }
    TCauseEffectCommands& CauseEffect() override { return *causeEffect; }
    TPanelCommands& Panels() override { return *panels; }
    TReportCommands& Reports() override { return *reports; }

    // Widgets the notes and task pane work on; nobody shows them.
    std::unique_ptr<QTextEdit> notesText;
    // Members are destroyed in reverse order. The widgets stand above the controllers, so the raw
    // pointers given to notes and recent stay valid for as long as those two live.
    std::unique_ptr<QToolBar> notesBar;
    std::unique_ptr<QAction> showNotesBar;
    std::unique_ptr<QAction> taskPane;
    // Stands above the navigator and the controllers and so outlives them.
    TNetwork network;
    std::unique_ptr<INavigatorHost> navigatorHost;
    std::unique_ptr<TNavigator> navigator;
    // Its address goes to TPanelCommands, so it has to stay above panels.
    QTimer poll;
    std::unique_ptr<TProjectFiles> projectFiles;
    std::unique_ptr<TMainSettings> settings;
    std::unique_ptr<TRecentProjects> recent;
    std::unique_ptr<TNotes> notes;
    std::unique_ptr<TEditDispatcher> edits;
    std::unique_ptr<TConfigCommands> config;
    std::unique_ptr<TCauseEffectCommands> causeEffect;
    std::unique_ptr<TPanelCommands> panels;
    std::unique_ptr<TReportCommands> reports;
};
