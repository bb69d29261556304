/*
 * Answers what the project model, the navigator, the list beside the tree and the panel table ask
 * of the main window. A call goes to the window's context, to a controller fetched through that
 * context, to a free function given the context's network, or straight to a widget in the bundle.
 * Controllers are fetched anew at each call, so one replaced on the window is used from the next
 * call on. They must exist by then, as the context hands them out as plain references.
 */
#include "shell/ZpMainHosts.h"

#include "shell/ZpAddBarPanel.h"

#include <QTreeView>

#include "cause_effect/ZpCECommands.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpIOEdits.h"
#include "platform/Dialogs.h"
#include "platform/StatusBar.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoad.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigatorView.h"
#include "shell/ZpProjectFiles.h"
#include "shell/ZpRecentProjects.h"
#include "ui/ZpStrings.h"

namespace {
constexpr int kPathPanel = 1;
}

bool TMainHosts::IsLiteProject() const
{
    return m_context.IsLiteProject();
}

void TMainHosts::SetModified(bool value)
{
    m_context.SetModified(value);
}

void TMainHosts::SetLiteProject(bool value)
{
    m_context.SetLiteProject(value);
}

void TMainHosts::ShowWarning(const QString& text)
{
    // The answer is dropped, since OK is the only button offered.
    m_context.Message(text, TMsgDlgType::mtWarning, mbOK);
}

void TMainHosts::SetModified()
{
    // This overload can only set the mark; clearing it takes the one with a value.
    m_context.SetModified(true);
}

void TMainHosts::SaveProjectAfterOpen()
{
    // Nothing is saved in this call: it leaves a flag with the project files controller, which has
    // to act on it later.
    m_context.ProjectFiles().FSaveAfterOpen = true;
}

void TMainHosts::ShowValidationReport(const QString& text)
{
    // A plain box: no icon.
    m_context.Message(text, TMsgDlgType::mtCustom, mbOK);
}

void TMainHosts::SetStatusPath(const QString& text)
{
    w.StatusBar->SetPanelText(kPathPanel, text);
}

bool TMainHosts::ShortDeviceNames() const
{
    return m_context.Settings().FShortDevName;
}

void TMainHosts::ShowError(const QString& text)
{
    m_context.Message(text, TMsgDlgType::mtError, mbOK);
}

void TMainHosts::ShowRepairReport(const QString& heading, const QStringList& lines)
{
    // Without the report form the report is dropped silently; otherwise it is filled before it is
    // shown.
    if (!frmStrings)
        return;
    frmStrings->SetReport(heading, lines);
    m_context.ShowForm(frmStrings);
}

void TMainHosts::ShowWait(const QString& heading)
{
    m_context.ShowWait(heading);
}

void TMainHosts::SetWaitStatus(const QString& text)
{
    m_context.SetWaitStatus(text);
}

void TMainHosts::CloseWait()
{
    m_context.CloseWait();
}

void TMainHosts::UpdateNavigatorCaption()
{
    m_context.UpdateNavigatorCaption();
}

void TMainHosts::BuildAddToCEMenus()
{
    m_context.CauseEffect().BuildAddToCEMenus();
}

void TMainHosts::UpdateCommandState()
{
    m_context.UpdateCommandState();
}

void TMainHosts::FillRuzurodaList(bool columnsChanged)
{
    m_context.RefreshList(columnsChanged);
}

void TMainHosts::EditSelectedFromList()
{
    m_context.Edits().EditSelectedFromList();
}

// Only the start page's recent projects are opened from the list.
void TMainHosts::OpenProject(const QString& fileName, bool quickLoad)
{
    m_context.Recent().OpenRecentProject(fileName, quickLoad);
}

void TMainHosts::ClearListSelection()
{
    w.ListView->clearSelection();
}

double TMainHosts::LoopSounderCurrent(int loopRecNo, bool recompute)
{
    // The leading :: is needed, because inside the class the plain name finds the member functions
    // and hides the free ones.
    return ::LoopSounderCurrent(m_context.Network(), loopRecNo, recompute);
}

double TMainHosts::LoopSounderCurrentOf(int loopRecNo, const std::vector<int>& loopDevices, bool recompute)
{
    return ::LoopSounderCurrent(m_context.Network(), loopRecNo, loopDevices, recompute);
}

double TMainHosts::LoopCurrentPercent(double milliamps)
{
    // The cast narrows to the float that is passed on. Without the :: this method would match its
    // own call and recurse without end.
    return ::LoopCurrentPercent(float(milliamps));
}

// No removal or change of a device is refused for the sake of its loop's radio devices.
bool TMainHosts::CheckRadioRemoval(int, int, int) { return false; }

void TMainHosts::ShowMimicModuleSetup(const TMimicSetup& setup) { ::ShowMimicModuleSetup(m_context, setup); }

TNetwork& TMainHosts::Network()
{
    return m_context.Network();
}

QString TMainHosts::SelectedKey() const
{
    return m_context.SelectedKey();
}

void TMainHosts::ShowMemoryDataError()
{
    m_context.ProjectFiles().ShowMemoryDataError();
}

void TMainHosts::RadioDevicesText(int panelRecNo, int loopRecNo, QString& text)
{
    ::RadioDevicesText(m_context.Network(), panelRecNo, loopRecNo, text);
}

QIcon TMainHosts::TreeImage(int index) const
{
    // The picture function is static, so icons can be had without a navigator view.
    return TNavigatorView::Picture(index);
}

void TMainHosts::SetTreeBusy(bool busy)
{
    // The calls do not nest: one false ends the wait cursor however many times true was passed,
    // and the tree then shows its parent's cursor again.
    if (busy)
        w.TreeView->setCursor(Qt::WaitCursor);
    else
        w.TreeView->unsetCursor();
}

void TMainHosts::ShowLoadStatus(const QString& text)
{
    // The text is dropped unless the load window is on screen, so a fill outside a load reports
    // nothing.
    if (frmLoad && frmLoad->isVisible())
        m_context.SetWaitStatus(text);
}

void TMainHosts::HideFamilyPanel()
{
    // A loop's fill keeps the panel its selection showed; every other view has no families.
    if (KeyKind(m_context.SelectedKey()) != u'C')
        w.FamilyPanel->hide();
}

// ---- Add bar (ZpAddBarPanel.cpp) ----

void TMainHosts::ClearAddList()
{
    // The add bar is attached after construction; until then this call and the two below do
    // nothing.
    if (m_addBar)
        m_addBar->ClearAddList();
}

void TMainHosts::SetAddQuantityItemsVisible(bool visible)
{
    if (m_addBar)
        m_addBar->SetAddQuantityItemsVisible(visible);
}

void TMainHosts::FillAddList(const QString& selectedKey)
{
    if (m_addBar)
        m_addBar->FillAddList(selectedKey);
}
