#pragma once
// The edit dispatcher over a real project, a real navigator and a real list beside the tree: a
// fake main window (FakeMainContext) whose list refills for real, projects of one panel per loop
// protocol with a device of every offered type, I/O modules and the panel's own points, and the
// tables read back byte for byte.
#include <array>
#include <functional>
#include <memory>

#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZpEdit.h"
#include "editors/ZpEditDispatcher.h"
#include "platform/ListView.h"
#include "ui/ZpRuzurodaList.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"

class TSubDevice;
class TDevice;
class TNetNode;
class TIOChannel;
class TLocalIO;

// The list's view of the fake window.
class DispatchListHost : public IRuzurodaHost {
public:
    explicit DispatchListHost(FakeMainContext& context) : m_context(context) {}
    TNetwork& Network() override { return m_context.network; }
    QString SelectedKey() const override { return m_context.SelectedKey(); }
    void SetModified(bool value) override { m_context.SetModified(value); }
    bool IsLiteProject() const override { return m_context.lite; }
    void ShowMemoryDataError() override {}
    double LoopSounderCurrent(int loopRecNo, bool recompute) override;
    void RadioDevicesText(int, int, QString&) override {}

private:
    FakeMainContext& m_context;
};

class DispatchContext : public FakeMainContext {
public:
    DispatchContext();
    ~DispatchContext() override;
    TRuzurodaList* RuzurodaListView() override { return list.get(); }
    bool ListHasFocus() const override { return listFocus; }
    void RefreshList(bool columnsChanged) override;

    bool listFocus = false;
    int refills = 0;
    DispatchListHost listHost{*this};
    std::unique_ptr<TListView> listView;
    std::array<QProgressBar*, 4> bars{};
    std::unique_ptr<TRuzurodaList> list;
};

// A project's configuration: the loop protocol and whether it is a single-panel project.
struct TProjectKind {
    char Protocol;
    bool SinglePanel;
};

class DispatchFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<DispatchContext> context;

    void SetUp() override;
    void TearDown() override;

    TNetwork& net() { return context->network; }
    TEditDispatcher& edits() { return context->Edits(); }
    TfrmEdit& form() { return edits().PointEditor(); }
    TNetNode& nodes();
    TDevice& devices();
    TSubDevice& subs();
    TIOChannel& channels();
    TLocalIO& localIO();

    // A project with one panel of the kind and one loop; no devices.
    void MakeProject(TProjectKind kind);
    // A device on the loop; its record number (-1 when the panel refused it).
    int AddDevice(int type, int address, int zone = 1, const QString& text = QStringLiteral("Hall"));
    // A device of every type the add list offers for the protocol, at addresses from 1.
    void AddEveryOfferedType();
    // I/O modules of the types given, at addresses from 1 (network projects).
    void AddModules(std::initializer_list<int> types);
    int SubRecNo(int deviceRecNo, int subAddress);
    // The first channel record of the module of that type with that channel number.
    int ChannelRecNo(int moduleType, int number);
    // The panel's local I/O record of that type.
    int LocalIORecNo(int lioType);

    // Edits the key through the dispatcher (no tree node); the form must open, and `act` plays
    // the user on it and must close it. The modal result.
    int Edit(const QString& key, const std::function<void(TfrmEdit&)>& act);
    // Edits the key and expects no form and no box.
    void EditNothingOpens(const QString& key);
    // Opens the key and presses OK (Cancel when OK is refused): the modal result.
    int EditOK(const QString& key, const std::function<void(TfrmEdit&)>& change = {});

    // Every sub-device, device, channel and local I/O record, byte for byte.
    QByteArray SubDeviceBytes();
    QByteArray DeviceBytes();
    QByteArray ChannelBytes();
    QByteArray LocalIOBytes();
};

// Whether a control is set to show, whatever its page's state.
inline bool IsShown(const QWidget* w)
{
    return !w->isHidden();
}
