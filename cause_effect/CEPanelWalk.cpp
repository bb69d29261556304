/*
 * Moves the project's table cursors through nested loops, panel by panel, and passes the records
 * they stand on to whichever handlers the caller filled in. The handlers receive references into
 * the tables' own current records, so the walk's place and what a handler reads are one shared
 * state. Along the way the single progress window is reworded for each part and stepped for each
 * record, and all of that is skipped when no such window exists. The remaining functions set that
 * window from outside a walk or turn record fields into the captions and addresses users see.
 */
#include "cause_effect/CEPanelWalk.h"

#include <cstdio>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "ui/ZpProg.h"

namespace {

void Progress(const QString& message, int max)
{
    if (!frmProgress)
        return;
    frmProgress->SetMessage(message);
    frmProgress->SetRange(max, 1);
    frmProgress->SetPosition(1);
    frmProgress->show();
}

void Step()
{
    if (frmProgress)
        frmProgress->StepIt();
}

QString Dots(const QString& text)
{
    return text + QStringLiteral("...");
}

// "3 Plant": the panel's record number + 1, then its name.
QString NumberedName(int recNo, const QString& name)
{
    return QString::number(recNo + 1) + QLatin1Char(' ') + name;
}

// Only the plain wording ends in dots. Silent falls to the default case too: its text is built,
// then dropped by the walk's `show`.
QString PanelIOText(TWalkTexts texts, int recNo, const QString& name)
{
    switch (texts) {
    case TWalkTexts::Plain: return Dots(name + QStringLiteral(" Panel I/O"));
    case TWalkTexts::NumberedJoined: return NumberedName(recNo, name) + QStringLiteral("Panel I/O");
    default: return NumberedName(recNo, name) + QStringLiteral(" Panel I/O");
    }
}

QString ModuleText(TWalkTexts texts, const QString& panel, const QString& module)
{
    // With a panel and a module name of 20 characters each, NumberedCut gives 16 + 1 + 20 = 37,
    // cut to 31; the three dots bring it to exactly 34, so the last cut leaves them whole.
    if (texts != TWalkTexts::NumberedCut)
        return Dots(panel + QLatin1Char(' ') + module);
    // The panel's part to 16 characters, with the module's to 31, the whole to 34.
    return Dots((panel.left(16) + QLatin1Char(' ') + module).left(31)).left(34);
}

QString LoopText(TWalkTexts texts, int recNo, const QString& name, int loopNumber)
{
    const QString panel = texts == TWalkTexts::Plain ? name : NumberedName(recNo, name);
    return Dots(panel + QStringLiteral(" Loop ") + QString::number(loopNumber));
}

}  // namespace

bool WalkPanels(TNetwork& net, const TPanelWalk& walk)
{
    // The tables below the panels are dereferenced untested: an open panel table must come with
    // all of them.
    if (!net.FNodes || !net.FNodes->IsOpen())
        return false;
    TNetNode& nodes = *net.FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!nodes.First())
        return false;
    const bool shown = walk.Texts != TWalkTexts::Silent;
    const auto show = [shown](const QString& message, int max) {
        if (shown)
            Progress(message, max);
    };
    const auto step = [shown] {
        if (shown)
            Step();
    };
    do {
        // A reference to the cursor's record, not a copy: a handler that moved this cursor would
        // change the panel it was handed and where the walk goes on.
        const RNodeRec& panel = nodes.FRecord;
        const QString name = panel.Name.str();
        const uint16_t key = panel.RecNo;
        if (points.FindFirstOfNode(key)) {
            show(PanelIOText(walk.Texts, nodes.FRecNo, name), 24);
            do {
                if (walk.LocalIO)
                    walk.LocalIO(panel, points.FRecord);
                step();
            } while (points.FindNextOfNode(key));
        }
        for (bool m = modules.FindFirstOfNode(key); m; m = modules.FindNextOfNode(key)) {
            const RIOModuleRec& module = modules.FRecord;
            show(ModuleText(walk.Texts, name, module.Name.str()), 16);
            for (bool c = channels.FindFirstOfModule(module.RecNo); c; c = channels.FindNextOfModule(module.RecNo)) {
                if (walk.Channel)
                    walk.Channel(panel, module, channels.FRecord);
                step();
            }
        }
        for (bool l = loops.FindFirstOfNode(key); l; l = loops.FindNextOfNode(key)) {
            const RLoopRec& loop = loops.FRecord;
            if (walk.Loop)
                walk.Loop(panel, loop);
            // The Loop handler has already run, so a loop without devices is reported but gets
            // neither progress text nor device search.
            if (loop.DeviceCount <= 0)
                continue;
            show(LoopText(walk.Texts, nodes.FRecNo, name, DisplayedLoopNumber(panel, loop)), loop.DeviceCount);
            for (bool d = devices.FindFirstOfLoop(loop.RecNo); d; d = devices.FindNextOfLoop(loop.RecNo)) {
                const RDeviceRec& device = devices.FRecord;
                RDeviceTemplateV2 type;
                GetDeviceTemplate(device.DeviceType, type);
                // The device type says how many sub-addresses there are, and their records are
                // consecutive: first record 40 and count 3 read 40, 41 and 42. A record that
                // cannot be reached is passed over. Each point is sought afresh by number, so a
                // Point handler may move the sub-device cursor.
                for (int s = 0; s < type.SubAddressCount; ++s) {
                    if (walk.Point && subs.GotoRecord(device.FirstSubDevice + s))
                        walk.Point(panel, loop, device, s, subs.FRecord, type);
                }
                // One step per device, not per point, to match the range set from DeviceCount.
                step();
            }
        }
    } while (nodes.Next(nodes.FRecNo));
    return true;
}

void ShowZoneProgress(TNetwork& net, int zones, bool numbered)
{
    // Without an open panel table the name is empty and the number counts from 0, giving "1
    // Zones..." when numbered.
    const bool open = net.FNodes && net.FNodes->IsOpen();
    const QString panel = open ? net.FNodes->FRecord.Name.str() : QString();
    if (numbered)
        Progress(Dots(NumberedName(open ? net.FNodes->FRecNo : 0, panel) + QStringLiteral("Zones")), zones);
    else
        Progress(Dots(panel + QStringLiteral(" Zones")), zones);
}

void ShowFillProgress(const QString& message, int max)
{
    Progress(message, max);
}

void SetFillProgress(int position)
{
    if (frmProgress)
        frmProgress->SetPosition(position);
}

void HideFillProgress()
{
    if (frmProgress)
        frmProgress->hide();
}

QString PanelCaption(const RNodeRec& panel)
{
    // Two digits are the least width: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1 - ").arg(panel.NodeNumber, 2, 10, QLatin1Char('0')) + panel.Name.str();
}

int DisplayedLoopNumber(const RNodeRec& panel, const RLoopRec& loop)
{
    // Loop number 1 on a panel with offset 4 shows as 1 + 4 + 1 = 6.
    return loop.LoopNumber + panel.LoopOffset + 1;
}

QString PointAddressText(int address, int sub)
{
    // Made for every point of a project at once: one plain formatting, no placeholder parsing.
    char text[32];
    // Two ints of at most 11 characters and the dot take 23 of the 32 bytes, so n always fits as
    // the length.
    const int n = std::snprintf(text, sizeof text, "%03d.%02d", address, sub);
    return QString::fromLatin1(text, n);
}

QString ZoneCaption(int zone)
{
    return QStringLiteral("Zone %1").arg(zone, 3, 10, QLatin1Char('0'));
}
