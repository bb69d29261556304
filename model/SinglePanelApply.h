#pragma once
// A single-loop panel's whole configuration, described apart from where it was read: the panel's
// retrieval over the link and the single-panel text file's reader each fill this one description,
// checked whole, and it is written into a project's panel through the model's own operations, so
// that the panel's point count, the loop's device count and the project's entry counters stay
// right.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "model/SinglePanelCodes.h"

class TNetwork;
struct RSubDeviceRec;

struct TSinglePanelConfig {
    struct TTime {
        int Hour = 0;
        int Minute = 0;
    };
    struct TRepeater {
        bool Fitted = false;
        QString Text;
    };
    // A panel point: its line, and the zone and text that stand when the line carries flags only.
    struct TPanelPoint {
        int Zone = 0;
        QString Line;
        QString Text;
    };
    // A loop sub-address: its line, and the zone and location that stand when the line carries flags
    // only.
    struct TPoint {
        int Zone = 0;
        QString Line;
        QString Location;
        std::optional<int> Volume;  // dB of a sounder's point, written before its line is read
        int AttachedAddress = -1;   // the attached base of an "A" sensor whose line asks for one, or -1
        // The panel's fields after the flags, as its retrieval reads them (0 from a file, whose
        // line carries its own): the code, the value (a 1.8 line's code less the extended code), the
        // sixth and seventh.
        int Code = 0;
        int Value = 0;
        int Sixth = 0;
        int Seventh = 0;
    };
    struct TDevice {
        int Address = 0;
        int Type = 0;
        int ExtendedType = -1;      // the type it becomes before its points are written, or -1
        int ExtendedBaseType = -1;  // the type its attached base becomes after its points, or -1
        std::vector<TPoint> Points;  // one per sub-address of Type
    };
    struct TBaseSounder {
        int Address = 0;
        int HostAddress = 0;
        std::optional<int> Flags;  // none: the new base's own
        int Volume = 0;            // dB
        QString Location;
        int Zone = 1;              // as its line gives it; 1 where none does
    };
    // A loop point (address and sub-address), or address 0 and a zone or panel output number.
    struct TMember {
        int Address = 0;
        int Sub = 0;
    };
    struct TEntry {
        int Code = 0;
        int InputCount = 0;
        int OutputCount = 0;
        QString Name;
        std::vector<TMember> Causes;
        std::vector<TMember> Effects;
    };

    char Protocol = 'H';
    bool Protocol19 = false;
    QString Text;
    QString AccessCode;
    std::optional<int> IntrinsicallySafe;  // none: the panel's own
    std::optional<int> DelayStep;          // none: the panel's own
    int SoundersDelayed = 0;
    std::vector<TTime> Times;  // day k's start (2k) and night (2k + 1), as many as were given
    int RingMode = 0;
    std::optional<int> DefaultVolume;  // dB; none: the panel's own
    TRepeater Repeaters[TSinglePanelBounds::Zones];
    TPanelPoint PanelPoints[TSinglePanelBounds::Points];
    std::vector<TDevice> Devices;
    std::vector<TBaseSounder> BaseSounders;
    std::vector<TEntry> Actions;
    std::vector<TEntry> Disablements;
};

// Where the two sources of a configuration part ways.
struct TSinglePanelApplyOptions {
    // Whole lines carry their zone and text; flags-only lines leave them to the description.
    TLineForm Lines = TLineForm::Whole;
    // The slot an entry's first member takes.
    int FirstSlot = 0;
    // Each base sounder right after its host, or all of them after the last device.
    bool BaseSoundersWithHosts = true;
    // A disablement's causes become disablement inputs.
    bool CausesDisable = false;
    // What a source writes into a point after its line, by the point's device type as it now is and
    // its place in the description; may be empty.
    std::function<void(RSubDeviceRec& point, int type, size_t device, size_t sub)> FinishPoint;
};

// Writes `config` into the project's panel, making the panel and its loop when the project has none,
// and replacing the loop's devices and the project's actions and disablements. False when the
// project refused a write; what was written stays.
bool ApplySinglePanelConfig(TNetwork& net, const TSinglePanelConfig& config, const TSinglePanelApplyOptions& options);
