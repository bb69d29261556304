// A checked single-loop panel configuration written into the project. Every value was checked while
// it was collected: what can still fail here is a table refusing a write.
#include "comms/YorvRetrieve.h"

#include <algorithm>
#include <iterator>

#include "model/SinglePanelApply.h"
#include "model/SinglePanelCodes.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

namespace {
using B = TSinglePanelBounds;

constexpr int kFamilyOne = 1;
constexpr int kFamilyFour = 4;
constexpr int kBaseOfFamilyFour = 78;
constexpr int kFixedValueType = 38;
constexpr int kFixedValue = 55;
constexpr int kExtendedCode = 128;
const QString kBaseLocation = QStringLiteral("Attatched to Address ");

RDeviceTemplateV2 TemplateOf(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t;
}

// What a device type is turned into when one of its points carries the extended code.
int ExtendedTypeOf(int type)
{
    static constexpr int kFrom[] = {35, 36, 37, 33, 51, 43};
    static constexpr int kTo[] = {65, 66, 67, 68, 69, 70};
    for (size_t i = 0; i < std::size(kFrom); ++i)
        if (kFrom[i] == type)
            return kTo[i];
    return type;
}

// The scale of the value field of a point of `type` on a loop of `protocol`; 0 for none.
int ValueMultiplier(int type, char protocol)
{
    switch (type) {
    case 11: case 14: case 125: case 135: case 167: case 168: return 10;
    case 12: return 100;
    case 13: return 0;
    default: return protocol == 'A' && TemplateOf(type).Family != kFamilyOne ? 10 : 0;
    }
}

TSinglePanelConfig::TDevice DeviceOf(const TYorvDevice& d, char protocol)
{
    TSinglePanelConfig::TDevice out{d.Address, d.Type, -1, -1, {}};
    // A point with the extended code turns some types into their extended twins; an extended device
    // of the fourth family rings its attached base in the extended way too.
    bool extended = false;
    for (const TYorvPoint& p : d.Points)
        extended = extended || p.Code >= kExtendedCode;
    if (extended && TemplateOf(d.Type).Family != kFamilyOne) {
        if (ExtendedTypeOf(d.Type) != d.Type)
            out.ExtendedType = ExtendedTypeOf(d.Type);
        if (TemplateOf(ExtendedTypeOf(d.Type)).Family == kFamilyFour)
            out.ExtendedBaseType = kBaseOfFamilyFour;
    }
    for (const TYorvPoint& p : d.Points) {
        TSinglePanelConfig::TPoint point{p.Zone, QString::number(p.Flags), p.Location, {},
                                         d.Address + B::AttachedOffset};
        // A sounder's volume travels in the code field, the field the send puts it in (on a 1.8 line
        // the value is that field anyway).
        if (protocol == 'H' && d.Type == B::SounderType)
            point.Volume = VolumeCodeToDecibels(QString::number(p.Code));
        out.Points.push_back(point);
    }
    return out;
}

TSinglePanelConfig DescriptionOf(const TYorvConfig& c)
{
    TSinglePanelConfig out;
    out.Protocol = c.Protocol;
    out.Protocol19 = c.Protocol19;
    out.Text = c.Text;
    out.AccessCode = c.AccessCode;
    if (c.Protocol == 'A')
        out.IntrinsicallySafe = c.IntrinsicallySafe;
    out.DelayStep = c.GlobalDelay;
    out.SoundersDelayed = c.SoundersDelayed;
    for (int day = 0; day < 7; ++day) {
        out.Times.push_back({c.DayStart[day].Hour, c.DayStart[day].Minute});
        out.Times.push_back({c.NightStart[day].Hour, c.NightStart[day].Minute});
    }
    out.RingMode = c.RingingMode;
    if (c.HasDefaultVolume)
        out.DefaultVolume = VolumeCodeToDecibels(c.DefaultVolumeCode);
    for (int n = 0; n < B::Zones; ++n) {
        const TYorvRepeater& rep = c.Repeaters[n];
        out.Repeaters[n] = {rep.Fitted, rep.Fitted && rep.Text.isEmpty() ? QStringLiteral("Repeater") : rep.Text};
    }
    for (int n = 0; n < B::Points; ++n)
        out.PanelPoints[n] = {c.PanelPoints[n].Zone, QString::number(c.PanelPoints[n].Flags), c.PanelPoints[n].Text};
    for (const TYorvDevice& d : c.Devices)
        out.Devices.push_back(DeviceOf(d, c.Protocol));
    for (const TYorvBaseSounder& b : c.BaseSounders)
        out.BaseSounders.push_back({b.Address, b.HostAddress, b.Flags, VolumeCodeToDecibels(b.VolumeCode),
                                    kBaseLocation + QString::number(b.HostAddress)});
    out.Actions = c.Actions;
    out.Disablements = c.Disablements;
    return out;
}

// What the point's fields say beyond its flags: the value scaled by its type, the action code, the
// extended code and, on "A" loops, the mode words.
void FinishPoint(const TYorvConfig& c, RSubDeviceRec& s, int type, const TYorvDevice& d, const TYorvPoint& p)
{
    const RDeviceTemplateV2 t = TemplateOf(d.Type);
    const bool sensor = s.Kind == DeviceKindSensor;
    s.FlashPollLed = 0;
    int value = p.Value;
    if (type == 14 || type == 167) {
        s.Data1 = uint16_t(p.Sixth);
        s.Data2 = uint16_t(p.Seventh);
    }
    const int multiplier = ValueMultiplier(d.Type, c.Protocol);
    if (multiplier > 0)
        value *= multiplier;
    if (type == kFixedValueType)
        value = kFixedValue;
    if (c.Protocol == 'H' && type != B::SounderType)
        s.DaySensitivity = uint16_t(value);
    int code = p.Code;
    if (!sensor && InputActionOfCode(code) >= 0)
        s.InputAction = uint16_t(InputActionOfCode(code));
    if (code >= kExtendedCode) {
        s.FlashPollLed = 1;
        code -= kExtendedCode;
    }
    if (c.Protocol == 'A') {
        if (!sensor) {
            s.Data1 = s.Data2 = uint16_t(code);
        } else if (t.Family == kFamilyOne) {
            s.Data1 = uint16_t(code);
        } else {
            // The send gives such a sensor's sensitivity in hundreds; it comes back the same way,
            // not scaled by ten as well, or every send and retrieval would make it ten times larger.
            s.DaySensitivity = uint16_t(p.Value * 100);
            if (s.DaySensitivity == 0)
                s.DaySensitivity = 5500;
        }
    }
}
}  // namespace

bool ApplyYorvConfig(TNetwork& net, const TYorvConfig& config, QString& message)
{
    message.clear();
    // The panel's lines carry flags alone, its members start at slot 1 and its base sounders come
    // after every device; it disables through a disablement's causes.
    TSinglePanelApplyOptions options;
    options.Lines = TLineForm::FlagsOnly;
    options.FirstSlot = 1;
    options.BaseSoundersWithHosts = false;
    options.CausesDisable = true;
    options.FinishPoint = [&config](RSubDeviceRec& point, int type, size_t device, size_t sub) {
        const TYorvDevice& d = config.Devices[device];
        FinishPoint(config, point, type, d, d.Points[sub]);
    };
    if (ApplySinglePanelConfig(net, DescriptionOf(config), options))
        return true;
    message = kYorvTransferErrorMessage;
    return false;
}

bool RunYorvRetrieval(TNetwork& net, const TYorvExchange& exchange, const std::function<void(int)>& progress,
                      QString& message)
{
    TYorvRetrieval retrieval;
    QString reply;
    while (!retrieval.Done()) {
        if (!exchange(retrieval.NextRequest(), reply) || !retrieval.Take(reply)) {
            message = retrieval.Message();
            return false;
        }
        if (progress)
            progress(retrieval.Progress());
    }
    exchange('x', reply);
    return ApplyYorvConfig(net, retrieval.Config(), message);
}
