/*
 * Works the edit form without the dispatcher: the fixture moves the table cursors to a point,
 * fills the form from them and shows it to a scripted user. MakeProject comes first, as it makes
 * the form; devices and the entries that use them follow, then a Fill call, then Show or
 * ShowAndOK. The Fill calls also set host.editedKey, the key by which the fake host looks up
 * whether the point is used.
 */
#include "tests/editors/EditFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "editors/ZpEditFill.h"
#include "editors/ZpEditRules.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WTest.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "ui/ZpKeys.h"

// Counts each search, but a list only when the caller asked for one and the point is used: an
// unused point with showList true adds one to searches and nothing to listsShown.
bool FakeEditHost::PointIsUsed(bool showList)
{
    ++searches;
    const bool used = !whereUsed.ShowWhereUsed(editedKey).isEmpty();
    if (used && showList)
        ++listsShown;
    return used;
}

void EditFixture::SetUp()
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
    gProtocolUEnabled = false;
}

void EditFixture::TearDown()
{
    // The form goes before the project it was filled from is closed; without a MakeProject it is
    // null and reset does nothing.
    form.reset();
    net.CloseProject();
    gProductMode = 0;
    gProtocolUEnabled = false;
}

TNetNode& EditFixture::nodes()
{
    return *net.FNodes;
}
TLoop& EditFixture::loops()
{
    return *net.FNodes->FLoops;
}
TDevice& EditFixture::devices()
{
    return *net.FNodes->FLoops->FDevices;
}
TSubDevice& EditFixture::subs()
{
    return *net.FNodes->FLoops->FDevices->FSubDevices;
}

void EditFixture::MakeProject(char protocol, uint8_t productMode, bool variant)
{
    // Only mode 1 makes a single-panel node below; a 2 would reach the global alone.
    gProductMode = productMode;
    gProtocolUEnabled = protocol == 'U';
    // A folder of its own for every project a test makes.
    const QString folder = dir.filePath(QStringLiteral("p%1").arg(++m_projects));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
    const QString letter(QChar::fromLatin1(protocol));
    ASSERT_TRUE(net.AddNode("Panel 1", letter, productMode == 1, variant));
    nodes().FRecord.LoopCount = 1;
    nodes().Post();
    nodes().SetLoopCount(0, protocol);
    form = std::make_unique<TfrmEdit>(host);
}

int EditFixture::AddDevice(int type, int address, int zone, const QString& text)
{
    // FindLoop makes the loop current, so that its FRecNo can be passed on. A refused device fails
    // the test, but the current record number is still returned.
    EXPECT_TRUE(loops().FindLoop(0, 0));
    EXPECT_TRUE(nodes().AddDevice({0}, {loops().FRecNo}, {type}, address, zone, text));
    return devices().FRecNo;
}

int EditFixture::SubRecNo(int deviceRecNo, int subAddress) const
{
    return net.FNodes->FLoops->FDevices->At(deviceRecNo).FirstSubDevice + subAddress;
}

RSubDeviceRec& EditFixture::Sub(int deviceRecNo, int subAddress)
{
    return subs().At(SubRecNo(deviceRecNo, subAddress));
}

void EditFixture::UseInEntry(char kind, int subRecNo)
{
    const QString name = QStringLiteral("Uses %1").arg(subRecNo);
    // Each case relies on the Add call leaving the new entry current, then writes the sub-device
    // into its input list and posts it. A mode keeps that list in a header, posted through
    // FHeaders, and any letter not listed makes a mode.
    switch (kind) {
    case 'G':
        ASSERT_TRUE(net.AddAction(name));
        net.FActions->FRecord.InputDevices.Set(0, subRecNo);
        net.FActions->Post();
        break;
    case 'F':
        ASSERT_TRUE(net.AddDisablement(name));
        net.FDisablements->FRecord.DisabledLoopInputs.Set(0, subRecNo);
        net.FDisablements->Post();
        break;
    case 'g':
        ASSERT_TRUE(net.AddTest(name));
        net.FTests->FRecord.InputDevices.Set(0, subRecNo);
        net.FTests->Post();
        break;
    case 'y':
        ASSERT_TRUE(net.AddGroup(name));
        net.FGroups->FRecord.InputDevices.Set(0, subRecNo);
        net.FGroups->Post();
        break;
    case 'x':
        ASSERT_TRUE(net.AddArea(name));
        net.FAreas->FRecord.InputDevices.Set(0, subRecNo);
        net.FAreas->Post();
        break;
    default:
        ASSERT_TRUE(net.AddMode(name));
        net.FModes->FHeader.InputDevices.Set(0, subRecNo);
        net.FModes->FHeaders.Post();
        break;
    }
}

QByteArray EditFixture::SubDeviceBytes()
{
    QByteArray bytes(reinterpret_cast<const char*>(subs().FRecords.get()), subs().FCount * int(sizeof(RSubDeviceRec)));
    // The current record and its number follow the table, so an unposted change or a moved cursor
    // shows up as well.
    bytes.append(reinterpret_cast<const char*>(&subs().FRecord), sizeof(RSubDeviceRec));
    bytes.append(QByteArray::number(subs().FRecNo));
    return bytes;
}

// ---- The dispatcher's side ----------------------------------------------------------------

void EditFixture::FillLoopPoint(int deviceRecNo, int subAddress)
{
    // The order matters: the loop comes from the current device's LoopKey and the node from that
    // loop's NodeKey.
    ASSERT_TRUE(devices().GotoRecord(deviceRecNo));
    ASSERT_TRUE(subs().GotoRecordAt(SubRecNo(deviceRecNo, subAddress), true));
    ASSERT_TRUE(loops().GotoRecord(devices().FRecord.LoopKey));
    ASSERT_TRUE(nodes().GotoRecord(loops().FRecord.NodeKey));
    host.editedKey = MakeKey('E', subs().FRecNo);
    form->FDeviceType = -1;
    TPointFill(*form, net).FillLoopPoint();
}

void EditFixture::FillLocalIO(int localIORecNo)
{
    ASSERT_TRUE(nodes().FLocalIO->GotoRecord(localIORecNo));
    ASSERT_TRUE(nodes().GotoRecord(nodes().FLocalIO->FRecord.NodeKey));
    host.editedKey = MakeKey('p', localIORecNo);
    form->FDeviceType = -1;
    TPointFill(*form, net).FillLocalIO();
}

int EditFixture::Show(const std::function<void(TfrmEdit&)>& act, const std::function<void(DialogScript&)>& expect)
{
    DialogScript script;
    // The reference to act holds because the script ends with this call. act has to close the
    // form, or ShowModal does not return.
    script.Form(QStringLiteral("frmEdit"), [&act](QDialog* d) { act(*static_cast<TfrmEdit*>(d)); });
    if (expect)
        expect(script);
    return ShowModal(form.get());
}

int EditFixture::ShowAndOK()
{
    // The result tells whether OK was taken: a form still visible refused it and is cancelled.
    return Show([](TfrmEdit& f) {
        f.cmdOK->click();
        if (f.isVisible())
            f.cmdCancel->click();
    });
}
