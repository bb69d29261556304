// A checked single-loop panel configuration written into the project. Every value was checked while
// it was collected: what can still fail here is a table refusing a write.
#include "comms/YorvRetrieve.h"

#include "model/SinglePanelApply.h"
#include "model/SinglePanelCodes.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

namespace {
using B = TSinglePanelBounds;

constexpr int kFixedValueType = 38;
constexpr int kFixedValue = 55;

RDeviceTemplateV2 TemplateOf(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t;
}

// The scale of the value field of a point of `type` on a loop of `protocol`, with `modeWord` its
// first mode word; 0 for none.
int ValueMultiplier(int type, char protocol, int modeWord)
{
    return LineValueScaleOf(type, modeWord)
        .value_or(protocol == 'A' && TemplateOf(type).Family != B::FirstFamily ? 10 : 0);
}

// What the point's fields say beyond its flags: the value scaled by its type, the action code, the
// extended code and, on "A" loops, the mode words.
void FinishPoint(const TSinglePanelConfig& c, RSubDeviceRec& s, int type, const TSinglePanelConfig::TDevice& d,
                 const TSinglePanelConfig::TPoint& p)
{
    const RDeviceTemplateV2 t = TemplateOf(d.Type);
    const bool sensor = s.Kind == DeviceKindSensor;
    s.FlashPollLed = 0;
    int value = p.Value;
    if (CarriesLineModeWords(type)) {
        s.Data1 = uint16_t(p.Sixth);
        s.Data2 = uint16_t(p.Seventh);
    }
    const int multiplier = ValueMultiplier(d.Type, c.Protocol, p.Sixth);
    if (multiplier > 0)
        value *= multiplier;
    if (type == kFixedValueType)
        value = kFixedValue;
    if (c.Protocol == 'H' && type != B::SounderType)
        s.DaySensitivity = uint16_t(value);
    int code = p.Code;
    if (code >= B::ExtendedCode) {
        code -= B::ExtendedCode;
        // The extended family's points carry the extended code whatever their own setting, so on
        // them the code cannot tell it: they keep it clear, as a new device of the family has it,
        // and every later round trip reads them the same way.
        if (TemplateOf(type).Family != B::ExtendedFamily)
            s.FlashPollLed = 1;
    }
    // The send adds the extended code to the action code, so the action is read without it.
    if (!sensor && InputActionOfCode(code) >= 0)
        s.InputAction = uint16_t(InputActionOfCode(code));
    if (c.Protocol == 'A') {
        if (!sensor) {
            s.Data1 = s.Data2 = uint16_t(code);
        } else if (t.Family == B::FirstFamily) {
            // Its value is its first mode word, which the send puts in the value field; on a 1.8 line
            // that is the code itself. The code of a 1.9 line is the sensor's action code.
            s.Data1 = uint16_t(p.Value);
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

bool ApplyYorvConfig(TNetwork& net, const TSinglePanelConfig& config, QString& message)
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
        const TSinglePanelConfig::TDevice& d = config.Devices[device];
        FinishPoint(config, point, type, d, d.Points[sub]);
    };
    if (ApplySinglePanelConfig(net, config, options))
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
