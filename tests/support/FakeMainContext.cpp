/*
 * Builds the fake window's object graph and implements its side of each request from the
 * controllers. Two paths lead into it: controllers call the context directly, and the navigator
 * calls FakeNavigatorHost, which hands most requests on to the same context. Display requests
 * become short texts in calls, commands go on to the controller that owns them, and dialogs go to
 * MessageDlg and ShowModal. The constructor wires the objects in dependency order, and the
 * destructor takes the navigator down before the project closes.
 */
#include "tests/support/FakeMainContext.h"

#include <QAction>
#include <QTextEdit>
#include <QToolBar>

#include "model/WNetNode.h"

namespace {
// The navigator's view of the fake window: what it reports goes into the same call list.
class FakeNavigatorHost : public INavigatorHost {
public:
    // Holds a reference only, so the context must outlive this host; the context owns it and meets
    // that.
    explicit FakeNavigatorHost(FakeMainContext& context) : m_context(context) {}
    void SetModified(bool value) override { m_context.SetModified(value); }
    void SetStatusPath(const QString&) override {}
    bool IsLiteProject() const override { return m_context.lite; }
    bool ShortDeviceNames() const override { return true; }
    // Ends in MessageDlg like any other message, so an error from the navigator leaves no entry in
    // calls.
    void ShowError(const QString& text) override { m_context.Message(text, TMsgDlgType::mtError, mbOK); }
    void ShowRepairReport(const QString&, const QStringList&) override {}
    void UpdateCommandState() override { m_context.UpdateCommandState(); }
    void FillRuzurodaList(bool columnsChanged) override { m_context.RefreshList(columnsChanged); }

private:
    FakeMainContext& m_context;
};
}  // namespace

FakeMainContext::FakeMainContext()
{
    // The host comes before the navigator, which is given a reference to it. Controllers receive
    // *this while those made further down are still null, so the order matters to any constructor
    // that asks the context for another controller.
    navigatorHost = std::make_unique<FakeNavigatorHost>(*this);
    navigator = std::make_unique<TNavigator>(network, *navigatorHost);
    projectFiles = std::make_unique<TProjectFiles>(*this);
    settings = std::make_unique<TMainSettings>(*this);
    notesText = std::make_unique<QTextEdit>();
    notesBar = std::make_unique<QToolBar>();
    showNotesBar = std::make_unique<QAction>();
    taskPane = std::make_unique<QAction>();
    // Gets a raw pointer, as does notes below, so the widgets have to exist by now.
    recent = std::make_unique<TRecentProjects>(*this, TRecentWidgets{taskPane.get()});
    notes = std::make_unique<TNotes>(*this, notesText.get(), notesBar.get(), showNotesBar.get());
    edits = std::make_unique<TEditDispatcher>(*this);
    config = std::make_unique<TConfigCommands>(*this);
    causeEffect = std::make_unique<TCauseEffectCommands>(*this);
    panels = std::make_unique<TPanelCommands>(*this, &poll);
    reports = std::make_unique<TReportCommands>(*this);
}

FakeMainContext::~FakeMainContext()
{
    // The navigator works on network, so it goes before the project is closed. Navigator() must
    // not be called after this.
    navigator.reset();
    network.CloseProject();
}

void FakeMainContext::SetModified(bool value)
{
    // The flag is set before the entry is added, and an entry is added even when the value does
    // not change.
    modified = value;
    calls << QStringLiteral("modified %1").arg(value ? 1 : 0);
}

// As the window does: the commands' own controllers do the work.
bool FakeMainContext::RemoveDeviceFromAllCE(int64_t id)
{
    return causeEffect->RemoveDeviceFromAllCE(id);
}

void FakeMainContext::DeleteSelectedDevice()
{
    config->DeleteSelectedDevice();
}

void FakeMainContext::ClearBaseSounders()
{
    config->ClearBaseSounders();
}

void FakeMainContext::DeleteSelectedIOModule()
{
    config->DeleteSelectedIOModule();
}

void FakeMainContext::ShowMemoryDataError()
{
    projectFiles->ShowMemoryDataError();
}

void FakeMainContext::StampPanel(int panelRecNo)
{
    // With no node table or no such record nothing is touched, yet the call is still noted below.
    if (network.FNodes && network.FNodes->GotoRecord(panelRecNo))
        network.FNodes->Touch();
    calls << QStringLiteral("stamp %1").arg(panelRecNo);
}

void FakeMainContext::RefreshNode(TNavNode*)
{
    calls << QStringLiteral("refresh node");
}

void FakeMainContext::RefreshTree()
{
    // The tree is really rebuilt first, so whatever the rebuild reports through the host stands in
    // calls before "refresh tree".
    navigator->BuildNavigator();
    calls << QStringLiteral("refresh tree");
}

void FakeMainContext::RefreshList(bool)
{
    // The argument is dropped: a test cannot tell from calls whether the columns changed.
    calls << QStringLiteral("refresh list");
}

void FakeMainContext::ClearList()
{
    calls << QStringLiteral("clear list");
}

void FakeMainContext::UpdateCommandState()
{
    calls << QStringLiteral("command state");
}

void FakeMainContext::SetWindowCaption(const QString& text)
{
    caption = text;
    calls << QStringLiteral("caption ") + text;
}

void FakeMainContext::ShowProjectState(bool open)
{
    calls << (open ? QStringLiteral("project shown") : QStringLiteral("project gone"));
}

void FakeMainContext::ApplyAutoSaveInterval()
{
    calls << QStringLiteral("autosave on");
}

void FakeMainContext::StopAutoSave()
{
    calls << QStringLiteral("autosave off");
}

void FakeMainContext::ShowWait(const QString& heading)
{
    calls << QStringLiteral("wait ") + heading;
}

void FakeMainContext::CloseWait()
{
    calls << QStringLiteral("wait closed");
}

int FakeMainContext::Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return MessageDlg(text, type, buttons);
}

int FakeMainContext::ShowForm(QDialog* form)
{
    return ShowModal(form);
}
