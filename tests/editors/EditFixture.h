#pragma once
// The point settings editor on a real project: a panel of one protocol with a loop, devices added
// through the panel table, a host whose where-used search reads the where-used index the list
// owns, and the dispatcher's side of an edit (position, reset, fill, show) as the edit dispatcher
// does it, so that tests open the form the way the program will.
#include <functional>
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZpEdit.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "ui/ZpWhereUsed.h"
#include "tests/support/ScriptedDialogs.h"

class TDevice;
class TLoop;
class TNetNode;

class FakeEditHost : public IPointEditorHost {
public:
    explicit FakeEditHost(TNetwork& net) : net(net), whereUsed(net) {}
    TNetwork& net;
    TWhereUsed whereUsed;
    QString editedKey;  // the item the dispatcher opened the form on
    bool lite = false;
    bool autoComplete = true;
    int searches = 0;      // where-used searches asked for
    int listsShown = 0;    // searches that showed their list
    int changeAddress = 0;
    std::function<void()> editMessages;

    TNetwork& Network() override { return net; }
    bool IsLiteProject() const override { return lite; }
    bool LocationAutoComplete() const override { return autoComplete; }
    bool PointIsUsed(bool showList) override;
    void EditActionMessages() override
    {
        if (editMessages)
            editMessages();
    }
    void ChangeAddress() override { ++changeAddress; }
};

class EditFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;
    FakeEditHost host{net};
    std::unique_ptr<TfrmEdit> form;

    void SetUp() override;
    void TearDown() override;

    TNetNode& nodes();
    TLoop& loops();
    TDevice& devices();
    TSubDevice& subs();

    // A project with one panel of the protocol ('A', 'H' or 'U') and one loop; productMode 1 makes
    // it a single-panel project. 'U' switches the program's 'U' mode on, as a 'U' panel does.
    void MakeProject(char protocol, uint8_t productMode = 0, bool variant = false);
    // A device on the loop; its record number.
    int AddDevice(int type, int address, int zone = 1, const QString& text = QStringLiteral("Hall"));
    int SubRecNo(int deviceRecNo, int subAddress) const;
    RSubDeviceRec& Sub(int deviceRecNo, int subAddress = 0);

    // The dispatcher's fill of a loop point (TPointFill), with the cursors on it; nothing is shown.
    void FillLoopPoint(int deviceRecNo, int subAddress = 0);
    // The dispatcher's fill of a panel I/O point (record of the local I/O table).
    void FillLocalIO(int localIORecNo);
    // Shows the filled form through the modal-form seam; `act` plays the user and must close it.
    // `expect` adds the boxes the user is to see while the form is open, in order.
    int Show(const std::function<void(TfrmEdit&)>& act, const std::function<void(DialogScript&)>& expect = {});
    // Shows, presses OK and gives back the modal result (the form closes only when OK passed).
    int ShowAndOK();

    // A cause-and-effect entry of the kind ('G' action, 'F' disablement, 'g' test, 'y' group,
    // 'x' area, '1' sensor mode change) that has the sub-address as an input.
    void UseInEntry(char kind, int subRecNo);

    // Every sub-device record and the cursor, byte for byte.
    QByteArray SubDeviceBytes();

private:
    int m_projects = 0;
};

// Whether a control is set to show, whatever its page's state.
inline bool Shown(const QWidget* w)
{
    return !w->isHidden();
}
