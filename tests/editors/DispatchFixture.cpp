/*
 * Sets up a temporary project under the real edit dispatcher, plays edits through it with scripted
 * dialogs and reads the records back. SetUp makes the context the accessors reach through,
 * MakeProject then opens the project with its panel and loop, and the Add calls fill them. The
 * table cursors are shared, so the helpers that add records go back to panel 0 first. The product
 * mode and the protocol U switch are globals, set for each project and put back in TearDown.
 */
#include "tests/editors/DispatchFixture.h"

#include <QDir>
#include <QPushButton>

#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpLoopCurrent.h"

double DispatchListHost::LoopSounderCurrent(int loopRecNo, bool recompute)
{
    // Without the leading :: the name would find this two-argument member and the call would not
    // compile.
    return ::LoopSounderCurrent(m_context.network, loopRecNo, recompute);
}

DispatchContext::DispatchContext()
{
    listView = std::make_unique<TListView>();
    // The viewport owns the bars and deletes them, so the array holds plain pointers.
    for (auto& bar : bars)
        bar = new QProgressBar(listView->viewport());
    list = std::make_unique<TRuzurodaList>(*listView, bars, listHost);
}

DispatchContext::~DispatchContext()
{
    // The list was built over the view, the bars and listHost, so it goes first, while they and
    // the base's network still exist.
    list.reset();
}

void DispatchContext::RefreshList(bool columnsChanged)
{
    FakeMainContext::RefreshList(columnsChanged);
    ++refills;
    list->FillRuzurodaList(columnsChanged);
}

void DispatchFixture::SetUp()
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
    gProtocolUEnabled = false;
    context = std::make_unique<DispatchContext>();
}

void DispatchFixture::TearDown()
{
    context.reset();
    gProductMode = 0;
    gProtocolUEnabled = false;
}

TNetNode& DispatchFixture::nodes()
{
    return *net().FNodes;
}
TDevice& DispatchFixture::devices()
{
    return *net().FNodes->FLoops->FDevices;
}
TSubDevice& DispatchFixture::subs()
{
    return *devices().FSubDevices;
}
TIOChannel& DispatchFixture::channels()
{
    return *net().FNodes->FIOModules->FChannels;
}
TLocalIO& DispatchFixture::localIO()
{
    return *net().FNodes->FLocalIO;
}

void DispatchFixture::MakeProject(TProjectKind kind)
{
    gProductMode = kind.SinglePanel ? 1 : 0;
    gProtocolUEnabled = kind.Protocol == 'U';
    ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
    ASSERT_TRUE(net().AddNode(QStringLiteral("Panel 1"), QString(QChar::fromLatin1(kind.Protocol)), kind.SinglePanel, false));
    nodes().FRecord.LoopCount = 1;
    nodes().Post();
    nodes().SetLoopCount(0, kind.Protocol);
    context->navigator->BuildNavigator();
}

int DispatchFixture::AddDevice(int type, int address, int zone, const QString& text)
{
    TLoop& loops = *nodes().FLoops;
    EXPECT_TRUE(nodes().GotoRecord(0));
    EXPECT_TRUE(loops.FindLoop(0, 0));
    // A refusal is an answer here, not a test failure: AddEveryOfferedType counts on it.
    if (!nodes().AddDevice({0}, {loops.FRecNo}, {type}, address, zone, text))
        return -1;
    return devices().FRecNo;
}

void DispatchFixture::AddEveryOfferedType()
{
    const char protocol = nodes().FRecord.Protocol;
    int address = 1;
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol != protocol || d.USAOnly || d.Kind == DeviceKindNone || d.Kind == DeviceKindBase)
            continue;
        // The address moves on only when the panel took the device: if a type is refused at 5, the
        // next one is tried at 5, so no gaps arise.
        if (AddDevice(t, address) >= 0)
            ++address;
    }
}

void DispatchFixture::AddModules(std::initializer_list<int> types)
{
    int address = 1;
    for (const int type : types) {
        ASSERT_TRUE(nodes().GotoRecord(0));
        ASSERT_TRUE(nodes().AddIOModule(0, QStringLiteral("Mod %1").arg(type), address++, type, false));
    }
}

int DispatchFixture::SubRecNo(int deviceRecNo, int subAddress)
{
    // A device's sub-devices lie in a row from FirstSubDevice: with the first at 12, sub-address 2
    // is record 14. The caller keeps subAddress within the device.
    return devices().At(deviceRecNo).FirstSubDevice + subAddress;
}

int DispatchFixture::ChannelRecNo(int moduleType, int number)
{
    TIOModule& modules = *nodes().FIOModules;
    for (int m = 0; m < modules.RecordCount(); ++m) {
        RIOModuleRec module;
        if (!modules.ReadRecord(m, module) || module.Deleted || module.ModuleType != moduleType)
            continue;
        // Channels name their module by its record number, hence the match on m. A module without
        // that channel number does not end the search; the next of its type is tried.
        for (int c = 0; c < channels().RecordCount(); ++c) {
            RIOChannelRec channel;
            if (channels().ReadRecord(c, channel) && channel.ModuleKey == m && channel.Number == number)
                return c;
        }
    }
    return -1;
}

int DispatchFixture::LocalIORecNo(int lioType)
{
    for (int i = 0; i < localIO().RecordCount(); ++i) {
        RLocalIORec point;
        if (localIO().ReadRecord(i, point) && point.LIOType == lioType)
            return i;
    }
    return -1;
}

int DispatchFixture::Edit(const QString& key, const std::function<void(TfrmEdit&)>& act)
{
    bool shown = false;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmEdit"), [&](QDialog* d) {
            shown = true;
            act(*static_cast<TfrmEdit*>(d));
        });
        edits().EditRecord(key, nullptr);
    }
    // The form is shared between edits, so when none opened its result would be a leftover from an
    // earlier one; mrNone is given instead.
    return shown ? form().result() : mrNone;
}

void DispatchFixture::EditNothingOpens(const QString& key)
{
    DialogScript script;  // no step: any form or box fails the test
    edits().EditRecord(key, nullptr);
}

int DispatchFixture::EditOK(const QString& key, const std::function<void(TfrmEdit&)>& change)
{
    return Edit(key, [&](TfrmEdit& f) {
        if (change)
            change(f);
        f.cmdOK->click();
        // Still visible after OK means the form refused it; Cancel then closes it, or the modal
        // call would not return.
        if (f.isVisible())
            f.cmdCancel->click();
    });
}

QByteArray DispatchFixture::SubDeviceBytes()
{
    return QByteArray(reinterpret_cast<const char*>(subs().FRecords.get()), subs().FCount * int(sizeof(RSubDeviceRec)));
}

QByteArray DispatchFixture::DeviceBytes()
{
    return QByteArray(reinterpret_cast<const char*>(devices().FRecords.get()), devices().FCount * int(sizeof(RDeviceRec)));
}

// A record that cannot be read is left out, which shortens the result.
template <typename Table, typename Rec>
static QByteArray FileBytes(Table& table)
{
    QByteArray bytes;
    for (int i = 0; i < table.RecordCount(); ++i) {
        Rec r;
        if (table.ReadRecord(i, r))
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

QByteArray DispatchFixture::ChannelBytes()
{
    return FileBytes<TIOChannel, RIOChannelRec>(channels());
}

QByteArray DispatchFixture::LocalIOBytes()
{
    return FileBytes<TLocalIO, RLocalIORec>(localIO());
}
