#pragma once
// The panel editor on a real project: panels added through the project's own operations, a host
// standing in for the main window, and the edit dispatcher's panel case as it fills the form
// (location texts, free addresses, project, load, repeaters, Global Class B lists), so that tests
// open the form the way the program will and show it through the modal-form seam.
#include <functional>
#include <map>
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZpNode.h"
#include "model/WNetwork.h"
#include "tests/support/ScriptedDialogs.h"

class TNetNode;

class FakeNodeHost : public INodeEditorHost {
public:
    bool asPanel = false;
    bool autoComplete = true;
    int pendingCleared = 0;
    bool ASPanelSelected() const override { return asPanel; }
    void ClearPendingBaseSounders() override { ++pendingCleared; }
    bool LocationAutoComplete() const override { return autoComplete; }
};

class NodeFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;
    FakeNodeHost host;
    std::unique_ptr<TfrmNode> form;

    void SetUp() override;
    void TearDown() override;

    TNetNode& nodes();
    // A new project; productMode 1 makes it a single-panel project, protocolU a project of 'U' panels.
    void MakeProject(uint8_t productMode = 0, bool protocolU = false);
    // A panel of the letter with the node number; its record number. Loops follow its loop count.
    int AddPanel(char letter, int nodeNumber, const QString& name = QString());
    // Changes panel recNo's record in place and posts it.
    void EditPanel(int recNo, const std::function<void(RNodeRec&)>& edit);
    RNodeRec Panel(int recNo);
    // A device of the type on loop `loopNumber` (from 0) of the panel.
    void AddDevice(int panelRecNo, int loopNumber, int type, int address);

    // The dispatcher's fill of the panel case; nothing is shown.
    void Open(int recNo);
    // Shows the filled form through the seam; `act` plays the user and must close it.
    int Show(const std::function<void(TfrmNode&)>& act, const std::function<void(DialogScript&)>& expect = {});
    // Opens panel recNo, presses OK and gives back the modal result.
    int OpenAndOK(int recNo, const std::function<void(DialogScript&)>& expect = {});

    // Every record file of the project, byte for byte.
    std::map<QString, QByteArray> Files() const;

private:
    int m_projects = 0;
};

// Whether a control is set to show, whatever its page's state.
inline bool IsShown(const QWidget* w)
{
    return !w->isHidden();
}
