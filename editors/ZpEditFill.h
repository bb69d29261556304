#pragma once
// The point settings editor filled from the records the cursors stand on, as the edit dispatcher
// opens it for a loop point, an I/O channel or a panel I/O point, and the pairing of each
// record's fields with the form's values that the dispatcher writes back through
// (ZpEditFieldMap.h). Filling may put a stored value right that no control can show; such a
// record is posted at once and `Corrected` is set, so that the caller marks the project modified.
#include <QString>

class TFieldMap;
class TNetwork;
class TfrmEdit;
struct RIOChannelRec;
struct RLocalIORec;
struct RSubDeviceRec;

class TPointFill {
public:
    TPointFill(TfrmEdit& form, TNetwork& net) : m_form(form), m_net(net) {}

    // The heading of a loop point: the type's long name, its address and sub-address.
    static QString LoopPointDescription(int deviceType, int address, int subAddress);
    // The panel, loop, device and sub-device cursors on the point, whose kind is 0 to 7. False
    // when the point opens no form.
    bool FillLoopPoint();
    // The panel, module and channel cursors on the channel. False when the channel opens no form.
    bool FillIOChannel();
    // The panel and local I/O cursors on the point.
    void FillLocalIO();

    // The fields of a record and the form's values for them, as filled above (the loop point's
    // device current).
    void LoopPointFields(TFieldMap& map, RSubDeviceRec& point);
    void ChannelFields(TFieldMap& map, RIOChannelRec& channel, int moduleType);
    void LocalIOFields(TFieldMap& map, RLocalIORec& point);

    bool Corrected = false;

private:
    TfrmEdit& PointEditor() { return m_form; }
    TNetwork& Network() { return m_net; }

    void FillCommon(const RSubDeviceRec& point, int type);
    void FillInputs(RSubDeviceRec& point, int type, int code);
    void FillZoneDisablementInput(const RSubDeviceRec& point);
    void FillThresholdPage(RSubDeviceRec& point);
    void FillSensor(const RSubDeviceRec& point, int type);
    void FillOutputs(RSubDeviceRec& point, int type);
    void FillOutputFlags(const RSubDeviceRec& point);
    void SensorFields(TFieldMap& map, RSubDeviceRec& point, int type);
    void OutputFields(TFieldMap& map, RSubDeviceRec& point, int type);

    TfrmEdit& m_form;
    TNetwork& m_net;
};
