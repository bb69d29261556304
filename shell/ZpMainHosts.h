/*
 * One object stands behind four host interfaces, so that the model, the navigator, the list and
 * the panel table all reach the same window. It is built from a context and a bundle of widgets,
 * and the list and the add bar are attached afterwards through their setters. It owns none of
 * these: the context, the widgets and the attached parts must live as long as calls can arrive.
 */
#pragma once
// The views that the model, the navigator and the list beside the tree have of the main window,
// each answered from the window's context and the widgets they touch.
#include <vector>

#include "model/PanelServices.h"
#include "model/WNetwork.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpNavigator.h"

class IMainContext;
class TAddBarPanel;
class QTreeView;
class QWidget;
class TListView;
class TRuzurodaList;
class TStatusBar;

// The widgets that are touched directly rather than through the context. TMainHosts uses them
// without a null check, so each must be set before a call that reaches it.
struct THostWidgets {
    TStatusBar* StatusBar = nullptr;
    QTreeView* TreeView = nullptr;
    TListView* ListView = nullptr;
    QWidget* FamilyPanel = nullptr;  // the add bar's pnlRurevu
};

// An override here may answer more than one base at once, so a changed signature has to change in
// every interface that declares it.
class TMainHosts : public INetworkHost, public INavigatorHost, public IRuzurodaHost, public IPanelServices {
public:
    // Only stores its arguments and calls nothing on the context, so it can run before the context
    // is ready to answer.
    TMainHosts(IMainContext& context, const THostWidgets& widgets) : m_context(context), w(widgets) {}
    void SetList(TRuzurodaList* list) { m_list = list; }
    // ---- Add bar (ZpAddBarPanel.cpp) ----
    void SetAddBar(TAddBarPanel* addBar) { m_addBar = addBar; }
    void ClearAddList() override;
    void SetAddQuantityItemsVisible(bool visible) override;
    void FillAddList(const QString& selectedKey) override;

    // Common to the three.
    bool IsLiteProject() const override;
    void SetModified(bool value) override;

    // The project's.
    void SetLiteProject(bool value) override;
    void ShowWarning(const QString& text) override;
    void SetModified() override;
    void SaveProjectAfterOpen() override;
    void ShowValidationReport(const QString& text) override;

    // The navigator's.
    void SetStatusPath(const QString& text) override;
    bool ShortDeviceNames() const override;
    void ShowError(const QString& text) override;
    void ShowRepairReport(const QString& heading, const QStringList& lines) override;
    void ShowWait(const QString& heading) override;
    void SetWaitStatus(const QString& text) override;
    void CloseWait() override;
    void UpdateNavigatorCaption() override;
    void BuildAddToCEMenus() override;
    void UpdateCommandState() override;
    void FillRuzurodaList(bool columnsChanged) override;
    void EditSelectedFromList() override;
    void OpenProject(const QString& fileName, bool quickLoad) override;
    void ClearListSelection() override;
    double LoopSounderCurrent(int loopRecNo, bool recompute) override;
    double LoopSounderCurrentOf(int loopRecNo, const std::vector<int>& loopDevices, bool recompute) override;
    double LoopCurrentPercent(double milliamps) override;

    // The panel table's.
    bool CheckRadioRemoval(int panelRecNo, int loopRecNo, int deviceType) override;
    void ShowMimicModuleSetup(const TMimicSetup& setup) override;

    // The list's.
    TNetwork& Network() override;
    QString SelectedKey() const override;
    void ShowMemoryDataError() override;
    void RadioDevicesText(int panelRecNo, int loopRecNo, QString& text) override;
    QIcon TreeImage(int index) const override;
    void SetTreeBusy(bool busy) override;
    void ShowLoadStatus(const QString& text) override;
    void HideFamilyPanel() override;

private:
    // Being a reference, it cannot be pointed at another context later.
    IMainContext& m_context;
    // A copy of the caller's bundle: widgets changed in the original afterwards are not seen here.
    THostWidgets w;
    TRuzurodaList* m_list = nullptr;
    // Null until SetAddBar, and tested before each use.
    TAddBarPanel* m_addBar = nullptr;
};
