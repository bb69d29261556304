// The navigator's add-to submenus: one item per action, disablement and test mode, which adds the
// selected loop device, sub-address, I/O channel, panel I/O point or loop to that entry's cause or
// effect side under the membership rules of its kind.
#include <cstdint>
#include <type_traits>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "cause_effect/ZpCECommands.h"
#include "model/DeviceKinds.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryMembers.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigatorView.h"

namespace {

const QString kAlreadyPresent = QStringLiteral("Already present in the Cause and Effect");
const QString kNotActionInput = QStringLiteral("Must be an Action Input to Add it to a Cause and Effect");
const QString kNotActionOutput = QStringLiteral("Must be an Action Output to Add it to a Cause and Effect");
const QString kCannotAdd = QStringLiteral("Can not Add that to a Cause and Effect");
const QString kCannotAddDisablement = QStringLiteral("Can not Add that to a Disablement Cause and Effect");

// The selected item as a member: its letter, the value its slot holds, and what the rules read.
struct TMember {
    char Letter = 0;  // 'D' device (as its sub-address 0), 'E' sub-address, 'I', 'p', 'C'
    int64_t Value = -1;
    int Kind = DeviceKindNone;
    int Action = 0;
    int DeviceType = -1;
    bool Output = false;

    bool IsPoint() const { return Letter == 'D' || Letter == 'E'; }
    bool IsChannel() const { return Letter == 'I'; }
    bool IsLocalIO() const { return Letter == 'p'; }
    bool IsLoop() const { return Letter == 'C'; }
    bool InputKind() const { return Kind >= DeviceKindSensor && Kind <= DeviceKindInput; }
    bool OutputKind() const { return Kind == DeviceKindBase || Kind == DeviceKindOutput || Kind == DeviceKindSounder; }
    bool Disables() const { return Action == InputActionDisablement; }
    bool Tests() const { return Action == InputActionTestMode; }
    bool ActionInput() const { return !Disables() && !Tests(); }
};

// The list's selected item, else the navigator's; a member with no letter when it names nothing
// that can be read (a deleted device, a record past the end).
TMember SelectedMember(IMainContext& context)
{
    QString key = context.ListSelectedKey();
    if (key.isEmpty())
        key = context.SelectedKey();
    TMember m;
    if (key.size() < 2)
        return m;
    const int64_t n = ParseMemberKey(key);
    TNetwork& net = context.Network();
    if (n < 0 || !net.FNodes)
        return m;
    TNetNode& nodes = *net.FNodes;
    const char letter = char(key.at(0).unicode());
    switch (letter) {
    case 'D':
    case 'E': {
        TDevice& devices = *nodes.FLoops->FDevices;
        TSubDevice& subs = *devices.FSubDevices;
        if (letter == 'D' ? !subs.FindSubAddress(int(n), 0) : !subs.GotoRecord(int(n)))
            return m;
        const RSubDeviceRec& point = subs.FRecord;
        if (point.DeviceKey >= devices.FCount)
            return m;
        m.Value = subs.FRecNo;
        m.Kind = point.Kind;
        m.Action = point.InputAction;
        m.DeviceType = devices.At(point.DeviceKey).DeviceType;
        break;
    }
    case 'I': {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        if (!channels.GotoRecord(int(n)))
            return m;
        m.Value = n;
        m.Action = channels.FRecord.InputAction;
        m.Output = channels.FRecord.IsOutput != 0;
        break;
    }
    case 'p': {
        TLocalIO& points = *nodes.FLocalIO;
        if (!points.GotoRecord(int(n)))
            return m;
        m.Value = n;
        m.Action = points.FRecord.InputAction;
        m.Output = points.FRecord.IsOutput != 0;
        break;
    }
    case 'C':
        if (!nodes.FLoops->GotoRecord(int(n)))
            return m;
        m.Value = n;
        break;
    default:
        m.Value = n;  // an item no list takes: the rules refuse it
        break;
    }
    m.Letter = letter;
    return m;
}

enum class TAddResult { Refused, Added, Present, Full };

// One add into the current entry record: the value is looked for in every usable slot, then put
// into the first empty one; the last slot is never used.
template <typename Rec>
struct TEntryAdd {
    Rec& Record;
    int64_t Value;
    TAddResult Result = TAddResult::Refused;

    template <typename List>
    void To(List& list, TMemberSide side)
    {
        if (list.Holds(Value)) {
            Result = TAddResult::Present;
            return;
        }
        Result = TAddResult::Full;
        for (int i = 0; i < List::UsableSlots; ++i) {
            if (list.IsEmpty(i)) {
                list.Set(i, static_cast<decltype(list.Get(0))>(Value));
                ++(side == TMemberSide::Cause ? Record.InputCount : Record.OutputCount);
                Result = TAddResult::Added;
                return;
            }
        }
    }
};

// The common frame of the five items: the selected member, entry `recNo` made current, the rules
// of `place` (which adds through the TEntryAdd or gives the refusal), then the ending.
template <typename Table, typename Place>
void AddSelectedTo(IMainContext& context, TCauseEffectCommands& commands, Table* table, int recNo,
                   const QString& presentText, Place place)
{
    const TMember m = SelectedMember(context);
    if (!m.Letter || !table || !table->GotoRecord(recNo))
        return;
    TEntryAdd<std::remove_reference_t<decltype(table->FRecord)>> add{table->FRecord, m.Value};
    const QString refusal = place(m, add);
    switch (add.Result) {
    case TAddResult::Refused: context.Message(refusal, TMsgDlgType::mtWarning, mbOK); return;
    case TAddResult::Present: context.Message(presentText, TMsgDlgType::mtWarning, mbOK); return;
    case TAddResult::Full:
        context.Message(QStringLiteral("This will exceed the Cause and Effect data limits"), TMsgDlgType::mtWarning, mbOK);
        return;
    case TAddResult::Added: break;
    }
    // An entry the disk refused stays as it was, and so does its record here.
    if (!table->Post()) {
        table->GotoRecord(recNo);
        context.ShowMemoryDataError();
        return;
    }
    // Every panel takes the changed entry at the next send.
    context.Network().TouchAllNodes();
    context.ShowAddedNotice();
    context.EndEdit({.Steps = {TEditStep::Modified, TEditStep::List}});
    commands.ShowCESummary();
}

// The refusals of a disablement's or a test mode's inputs, by what was selected.
struct TOwnInputRefusals {
    QString Point, Channel, LocalIO, Other;
};

// A disablement's or a test mode's inputs: points of an input kind, input channels and panel I/O
// inputs, each set to the entry's own input action (`ownAction`).
template <typename Add>
QString AddOwnInput(const TMember& m, Add& add, bool ownAction, const TOwnInputRefusals& refusals)
{
    auto& r = add.Record;
    if (m.IsPoint()) {
        if (!ownAction || !m.InputKind())
            return refusals.Point;
        add.To(r.InputDevices, TMemberSide::Cause);
    } else if (m.IsChannel()) {
        if (!ownAction || m.Output)
            return refusals.Channel;
        add.To(r.InputChannels, TMemberSide::Cause);
    } else if (m.IsLocalIO()) {
        if (!ownAction || m.Output)
            return refusals.LocalIO;
        add.To(r.InputLocalIO, TMemberSide::Cause);
    } else {
        return refusals.Other;
    }
    return QString();
}

QAction* AddToItem(QMenu& menu, const QString& name, int recNo, int image)
{
    auto* item = new QAction(TNavigatorView::Picture(image), name, &menu);
    item->setProperty("Tag", recNo);
    const QList<QAction*> items = menu.actions();
    menu.insertAction(items.isEmpty() ? nullptr : items.first(), item);
    return item;
}

// Each live entry of the table in record order; a walk that meets a record number again stops.
template <typename Table, typename Visit>
void ForEachEntry(Table* table, Visit visit)
{
    if (!table || !table->IsOpen())
        return;
    int last = -1;
    for (bool found = table->First(); found && table->FRecNo > last; found = table->Next(table->FRecNo)) {
        last = table->FRecNo;
        visit(table->FRecNo, table->FRecord.Name.str());
    }
}

}  // namespace

void TCauseEffectCommands::BuildAddToCEMenus()
{
    QWidget* window = m_context.DialogParent();
    if (!window)
        return;
    auto* inputs = window->findChild<QMenu*>(QStringLiteral("mnuAddtoCEInput"));
    auto* outputs = window->findChild<QMenu*>(QStringLiteral("mnuAddtoCEOutput"));
    if (inputs && outputs)
        BuildAddToCEMenus(*inputs, *outputs);
}

void TCauseEffectCommands::BuildAddToCEMenus(QMenu& inputs, QMenu& outputs)
{
    inputs.clear();
    outputs.clear();
    TNetwork& net = m_context.Network();
    // Each item goes to the top, so the actions come first, each kind last record first.
    ForEachEntry(net.FTests.get(), [&](int recNo, const QString& name) {
        QObject::connect(AddToItem(inputs, name, recNo, 19), &QAction::triggered, [this, recNo] { mnuTstInputClick(recNo); });
    });
    ForEachEntry(net.FDisablements.get(), [&](int recNo, const QString& name) {
        QObject::connect(AddToItem(inputs, name, recNo, 18), &QAction::triggered, [this, recNo] { mnuDisInputClick(recNo); });
        QObject::connect(AddToItem(outputs, name, recNo, 18), &QAction::triggered, [this, recNo] { mnuDisOutputClick(recNo); });
    });
    ForEachEntry(net.FActions.get(), [&](int recNo, const QString& name) {
        QObject::connect(AddToItem(inputs, name, recNo, 17), &QAction::triggered, [this, recNo] { mnuActInputClick(recNo); });
        QObject::connect(AddToItem(outputs, name, recNo, 17), &QAction::triggered, [this, recNo] { mnuActOutputClick(recNo); });
    });
}

void TCauseEffectCommands::mnuActInputClick(int recNo)
{
    AddSelectedTo(m_context, *this, m_context.Network().FActions.get(), recNo, kAlreadyPresent,
                  [](const TMember& m, auto& add) -> QString {
                      RActionRec& r = add.Record;
                      if (m.IsPoint() && m.InputKind() && m.ActionInput())
                          add.To(r.InputDevices, TMemberSide::Cause);
                      else if (m.IsChannel() && m.ActionInput() && !m.Output)
                          add.To(r.InputChannels, TMemberSide::Cause);
                      else if (m.IsLocalIO() && m.ActionInput() && !m.Output)
                          add.To(r.InputLocalIO, TMemberSide::Cause);
                      else
                          return m.IsPoint() || m.IsChannel() || m.IsLocalIO() ? kNotActionInput : kCannotAdd;
                      return QString();
                  });
}

void TCauseEffectCommands::mnuActOutputClick(int recNo)
{
    AddSelectedTo(m_context, *this, m_context.Network().FActions.get(), recNo, kAlreadyPresent,
                  [](const TMember& m, auto& add) -> QString {
                      RActionRec& r = add.Record;
                      // The three-point input units' outputs follow their inputs; they are never added alone.
                      if (m.IsPoint() && IsZoneCopyType(m.DeviceType))
                          return QStringLiteral("This device can not be added to cause and effects in this manner.");
                      if (m.IsPoint() && m.OutputKind())
                          add.To(r.OutputDevices, TMemberSide::Effect);
                      else if (m.IsChannel() && m.Output)
                          add.To(r.OutputChannels, TMemberSide::Effect);
                      else if (m.IsLocalIO() && m.Output)
                          add.To(r.OutputLocalIO, TMemberSide::Effect);
                      else
                          return m.IsPoint() || m.IsChannel() || m.IsLocalIO() ? kNotActionOutput : kCannotAdd;
                      return QString();
                  });
}

void TCauseEffectCommands::mnuDisInputClick(int recNo)
{
    AddSelectedTo(m_context, *this, m_context.Network().FDisablements.get(), recNo, kAlreadyPresent,
                  [](const TMember& m, auto& add) -> QString {
                      return AddOwnInput(m, add, m.Disables(),
                                         {QStringLiteral("Device Must be a Disablement Input to Add it to a Cause and Effect"),
                                          QStringLiteral("I/O Channel Must be a Disablement Input to Add it to a Cause and Effect"),
                                          QStringLiteral("Local I/O item Must be a Disablement Input to Add it to a Cause and Effect"),
                                          kCannotAddDisablement});
                  });
}

void TCauseEffectCommands::mnuDisOutputClick(int recNo)
{
    AddSelectedTo(m_context, *this, m_context.Network().FDisablements.get(), recNo, kAlreadyPresent,
                  [](const TMember& m, auto& add) -> QString {
                      RDisableRec& r = add.Record;
                      if (m.IsLoop())
                          add.To(r.DisabledLoops, TMemberSide::Effect);
                      else if (m.IsPoint() && m.OutputKind())
                          add.To(r.DisabledLoopOutputs, TMemberSide::Effect);
                      else if (m.IsPoint() && m.ActionInput())
                          add.To(r.DisabledLoopInputs, TMemberSide::Effect);
                      else if (m.IsChannel() && m.ActionInput())
                          add.To(m.Output ? r.DisabledIOOutputs : r.DisabledIOInputs, TMemberSide::Effect);
                      else if (m.IsLocalIO())
                          add.To(r.DisabledLocalIO, TMemberSide::Effect);
                      else
                          return kCannotAddDisablement;
                      return QString();
                  });
}

void TCauseEffectCommands::mnuTstInputClick(int recNo)
{
    TNetwork& net = m_context.Network();
    // The one place the duplicate text names the test mode: a device already among its inputs.
    const TMember selected = SelectedMember(m_context);
    const QString present = selected.IsPoint() ? QStringLiteral("Device already present in the Test Mode") : kAlreadyPresent;
    AddSelectedTo(m_context, *this, net.FTests.get(), recNo, present, [](const TMember& m, auto& add) -> QString {
        return AddOwnInput(m, add, m.Tests(),
                           {QStringLiteral("Device Must be a Test Input to Add it to a Cause and Effect"),
                            QStringLiteral("I/O Channel Must be a Test Input to Add it to a Cause and Effect"),
                            QStringLiteral("Local I/O Must be a Test Input to Add it to a Cause and Effect"),
                            QStringLiteral("Cannot Add that to a Test Cause and Effect")});
    });
}
