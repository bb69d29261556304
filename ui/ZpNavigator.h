#pragma once
// The navigator: the tree of the open project on the left of the main window, the node builders
// that other commands call after they change the data, the repair of cause-and-effect entries
// that lack a side, the lazy loops of a quick load, and the selection handler that turns a key
// into current records. It holds no widget: the main window gives it a host (below) and a view
// (ui/ZpNavigatorView.h) that shows the model in its tree view.
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/ZpNavModel.h"

class TLoopDeviceIndex;
class TNetwork;
struct RDeviceRec;

// The picture of a cause-and-effect entry's cause side, by its operator (OR for any code without one).
int InputLogicPicture(int op);

// What the navigator asks of the main window, whose hosts (shell/ZpMainHosts) answer all of it; an
// operation with a body does nothing for a host that leaves it out, as a test's may.
class INavigatorHost {
public:
    virtual ~INavigatorHost() = default;

    // The main window's set-modified operation.
    virtual void SetModified(bool value) = 0;
    // Status-bar panel 1.
    virtual void SetStatusPath(const QString& text) = 0;
    virtual bool IsLiteProject() const = 0;
    // The "ShortDevName" setting.
    virtual bool ShortDeviceNames() const = 0;
    // An error box with an OK button.
    virtual void ShowError(const QString& text) = 0;
    // The list window, modally, with the heading and lines; no Cancel button.
    virtual void ShowRepairReport(const QString& heading, const QStringList& lines) = 0;
    // The wait window: shown with a heading, its status line changed, closed.
    virtual void ShowWait(const QString& heading) { (void)heading; }
    virtual void SetWaitStatus(const QString& text) { (void)text; }
    virtual void CloseWait() {}

    // What follows a new selection or a changed entry, and a double-click on the list's row.
    virtual void UpdateNavigatorCaption() {}  // the caption above the tree: upgraded panel code or not
    virtual void BuildAddToCEMenus() {}       // the entries' "Add to" submenus built again
    virtual void UpdateCommandState() {}      // menus, tool buttons and New follow the selection
    virtual void FillRuzurodaList(bool columnsChanged) { (void)columnsChanged; }  // the list filled again
    virtual void EditSelectedFromList() {}    // the list's selected row opened in its editor
    virtual void OpenProject(const QString& fileName, bool quickLoad)  // a recent project's row opened
    {
        (void)fileName;
        (void)quickLoad;
    }
    // The add bar's list, emptied on every selection and filled again with the list beside the tree.
    virtual void ClearAddList() {}
    // The list beside the tree loses its selection (a click on the tree).
    virtual void ClearListSelection() {}
    // The loop's sounder current in mA; a host that computes none answers 0.
    virtual double LoopSounderCurrent(int loopRecNo, bool recompute)
    {
        (void)loopRecNo;
        (void)recompute;
        return 0;
    }
    // The same figure given the loop's live devices in record order, as the navigator's build
    // index holds them, so that no loop costs a pass over the device table. A host that computes
    // the figure answers with the indexed form of ZpLoopCurrent.h; by default the form above.
    virtual double LoopSounderCurrentOf(int loopRecNo, const std::vector<int>& loopDevices, bool recompute)
    {
        (void)loopDevices;
        return LoopSounderCurrent(loopRecNo, recompute);
    }
    virtual double LoopCurrentPercent(double milliamps);
};

// What the navigator asks of the tree view that shows it.
class INavigatorView {
public:
    virtual ~INavigatorView() = default;
    // Makes the node the view's current one; the view then runs the selection handler.
    virtual void SelectNode(TNavNode* node) = 0;
    virtual void ExpandNode(TNavNode* node) = 0;
    virtual bool IsExpanded(const TNavNode* node) const = 0;
    // While disconnected, selecting does not run the selection handler.
    virtual void SetChangeConnected(bool connected) = 0;
};

// The tree as the user left it: the selected node and the open ones, by key, so that an edit that
// builds part of the tree again can leave it so.
struct TTreeState {
    QString Selected;
    QStringList Expanded;
};

class TNavigator {
public:
    TNavigator(TNetwork& network, INavigatorHost& host);
    ~TNavigator();
    TNavigator(const TNavigator&) = delete;
    TNavigator& operator=(const TNavigator&) = delete;

    TNavigatorModel& Model() { return m_model; }
    void SetView(INavigatorView* view) { m_view = view; }

    // Set by the project opener while a project is opened with quick load.
    bool FQuickLoad = false;

    // The current key: the key of the node last selected in the tree, "0" when none is.
    const QString& SelectedKey() const { return FSelectedKey; }
    int SelectedRecNo() const { return FSelectedRecNo; }
    TNavNode* SelectedNode() const { return m_selected; }
    TNavNode* RootNode() const { return m_root; }
    TNavNode* CEFolderNode() const { return FCEFolderNode; }
    TNavNode* AreasFolderNode() const { return FAreasFolderNode; }

    // Whole tree.
    void BuildNavigator();
    // Empties the tree (a project closes) and runs the selection handler with no node.
    void ClearNavigator();
    // Sorts the whole tree.
    void AlphaSort();
    // Sorts what lies below `node`: enough after an edit that added nodes there alone.
    void AlphaSort(TNavNode* node);

    // Node builders.
    TNavNode* AddNavigatorNode(TNavNode* parent, const QString& key, const QString& caption);
    TNavNode* AddPanelNode(TNavNode* parent, int panelRecNo);
    bool AddPanelIONodes(TNavNode* panelNode, int panelRecNo);
    void AddLoopNode(TNavNode* panelNode, int loopRecNo, bool lazy);
    void AddDeviceNode(TNavNode* parent, int deviceRecNo);
    void AddSubDeviceNode(TNavNode* deviceNode, int subDeviceRecNo);
    void AddModemNode(TNavNode* panelNode, int panelRecNo);
    void AddDialerNode(TNavNode* panelNode, int panelRecNo);
    TNavNode* AddIOModuleNode(TNavNode* panelNode, int moduleRecNo);
    void AddIOChannelNode(TNavNode* moduleNode, int channelRecNo);
    void AddRepeaterNode(TNavNode* panelNode, int channelRecNo);
    void AddActionCENode(int recNo);
    void AddDisableCENode(int recNo);
    void AddTestCENode(int recNo);
    void AddGroupCENode(int recNo);
    void AddModeCENode(int recNo);
    // Areas go under the areas folder, which is never built: nothing while there is none.
    void AddAreaCENode(int recNo);
    // The add-to-cause-and-effect menus, made again by the host after entries changed.
    void BuildAddToCEMenus() { m_host.BuildAddToCEMenus(); }
    void RemoveChildNodeByCode(TNavNode* parent, const QString& key);
    // Pads "Loop 7" to "Loop 07" (and "Loop 97" to "Loop 097") where the current panel's loop
    // numbers need the width.
    QString FormatLoopCaption(const QString& caption) const;
    // The picture of a loop device by its catalogue kind; sounders of some types have their own.
    static int DeviceImageIndex(int kind, int deviceType);
    // The picture of a device type on its own, as the device dialog, the list's device rows and
    // the add bar show it (a base sounder fitted is the list's to add).
    static int DeviceTypePicture(int deviceType);
    // The picture of a panel of that protocol letter and loop count (the variant panel's own).
    static int PanelKindPicture(char protocol, int loopCount, bool variant);
    // The picture of an I/O module of that type; 0 for a type the program does not know.
    static int ModuleTypePicture(int moduleType);
    // The picture of a node kind that needs no record to choose it; -1 for one that does.
    static int KindPicture(QChar kind);
    // The picture a node of that key gets now, from the current records (may repair a record).
    int PictureOf(const QString& key);

    // Selection.
    void SelectRecordByCode(const QString& key);
    void ShowStatusPath(const QString& key);
    // The path last shown, again from its records: after an edit renamed what it names.
    void RefreshStatusPath();
    QString StatusPathText(const QString& key) const;
    void TreeViewChange(TNavNode* node);
    void TreeViewClick();
    void ListViewChange(const QString& selectedItemKey);
    void ListViewDblClick(const QString& key, const QString& caption);
    void mnuMainExploreClick(const QString& listItemKey) { ExploreSelectedItem(listItemKey); }
    void ExploreSelectedItem(const QString& listItemKey);
    void mnuUpClick();
    // Selects a node: through the view when there is one, else straight into the handler.
    void SelectNode(TNavNode* node);
    TTreeState TreeState() const;
    // Opens again the nodes that were open and still exist, and selects again the node that was
    // selected; when it is gone the selection stays where the change left it.
    void RestoreTreeState(const TTreeState& state);

private:
    void setViewConnected(bool connected);
    void showError(const QString& text);
    struct TBuildIndex;

    // Every table the navigator reads exists (a project was created or opened).
    bool TablesReady() const;
    int PanelPicture(int panelRecNo);
    int DevicePicture(int deviceRecNo);
    int CEEntryPicture(char kind, int recNo);
    void RecordRepaired();
    void AddLoopDevices(TNavNode* loopNode, int loopRecNo);
    std::vector<int> DevicesOfLoop(int loopRecNo) const;
    double LoopSounderCurrent(int loopRecNo, bool recompute);
    std::vector<int> LoopsOfPanel(int panelRecNo) const;
    std::vector<int> ModulesOfPanel(int panelRecNo) const;
    std::vector<int> ChannelsOfModule(int moduleRecNo) const;
    std::vector<int> LocalIOOfPanel(int panelRecNo) const;
    int DeviceAtAddress(int loopRecNo, int address) const;
    bool LoadLazyLoop(TNavNode* loopNode);
    int DisplayedLoopNumber() const;
    void PostLocalIOIfHeld();
    QString DeviceName(int deviceType) const;
    void AddEntryNodes(TNavNode* folder, char entry, char cause, char effect, int recNo, const QString& caption);
    template <typename Table>
    void AddCEEntry(Table* table, int recNo, char entry, char cause, char effect);
    template <typename Table, typename Status, typename Adder>
    void WalkEntries(Table& table, Status statusOf, Adder add);

    TNetwork& m_net;
    INavigatorHost& m_host;
    INavigatorView* m_view = nullptr;
    TNavigatorModel m_model;
    TNavNode* m_root = nullptr;
    TNavNode* FCEFolderNode = nullptr;
    TNavNode* FAreasFolderNode = nullptr;  // areas are never shown: it stays empty
    TNavNode* m_selected = nullptr;
    QString FSelectedKey = QStringLiteral("0");
    QString m_statusPathKey;  // the key whose path the status bar shows
    int FSelectedRecNo = 0;
    bool m_currentPanelVariant = false;
    bool m_building = false;
    bool m_viewConnected = true;  // whether the view runs the selection handler
    QStringList m_pendingErrors;  // errors met while the model was being rebuilt
    std::unique_ptr<TBuildIndex> m_index;  // during a whole build only
    // The devices of every loop during a whole build, or of one loop while its devices are added.
    std::unique_ptr<TLoopDeviceIndex> m_loopDevices;
};
