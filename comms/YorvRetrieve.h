#pragma once
// The single-loop panel's retrieval as a pure sequence: which request comes next, and whether each
// reply is good. Every line is collected and checked here before anything reaches the project, so
// that a retrieval failing at any line leaves the project as it was.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "model/SinglePanelApply.h"

class TNetwork;

// One "s" line of a loop sub-address. Fields that a 1.8 panel does not send are 0; Value is the
// code field on such a panel.
struct TYorvPoint {
    int Zone = 0;
    int Flags = 0;
    int Code = 0;
    int Value = 0;
    int Fifth = 0;
    int Sixth = 0;
    int Seventh = 0;
    QString Location;
    bool AttachBase = false;  // an "A" sensor whose flags ask for its attached base sounder
};

struct TYorvDevice {
    int Address = 0;
    int Type = 0;
    std::vector<TYorvPoint> Points;  // one per sub-address of the type
};

// A base sounder line at its host's address + 127, and its "s" line.
struct TYorvBaseSounder {
    int Address = 0;
    int HostAddress = 0;
    int Flags = 0;
    QString VolumeCode;
};

struct TYorvRepeater {
    bool Fitted = false;
    QString Text;
};

struct TYorvPanelPoint {
    int Zone = 0;
    int Flags = 0;
    QString Text;
};

struct TYorvTime {
    int Hour = 0;
    int Minute = 0;
};

// Everything one retrieval received, checked.
struct TYorvConfig {
    bool Protocol19 = false;
    char Protocol = 'H';
    int DeviceCount = 0;
    QString Text;
    QString AccessCode;
    int IntrinsicallySafe = 0;
    int GlobalDelay = 0;
    int SoundersDelayed = 0;
    TYorvTime DayStart[7];
    TYorvTime NightStart[7];
    int RingingMode = 0;
    bool HasDefaultVolume = false;  // a "z" reply that was a number
    QString DefaultVolumeCode;
    TYorvRepeater Repeaters[16];
    TYorvPanelPoint PanelPoints[24];
    std::vector<TYorvDevice> Devices;
    std::vector<TYorvBaseSounder> BaseSounders;
    // Each "k" or "j" line with the "c" lines that follow it, causes first.
    std::vector<TSinglePanelConfig::TEntry> Actions;
    std::vector<TSinglePanelConfig::TEntry> Disablements;
};

// The messages in force while the retrieval runs.
extern const QString kYorvNoLinkMessage;
extern const QString kYorvIncompatibleMessage;
extern const QString kYorvCorruptMessage;
extern const QString kYorvNoDevicesMessage;
extern const QString kYorvTransferErrorMessage;

class TYorvRetrieval {
public:
    // The letter to send next; 0 once Done() (the window then sends "x" without awaiting a reply).
    char NextRequest() const;
    // The reply to the last request, letter included: false ends the retrieval with Message().
    bool Take(const QString& reply);
    bool Done() const { return m_step == TStep::Finished; }
    bool Failed() const { return m_failed; }
    // The message in force: shown when the retrieval ends before Done().
    QString Message() const { return m_message; }
    // The gauge, 0 to 100.
    int Progress() const { return m_progress; }
    const TYorvConfig& Config() const { return m_config; }

private:
    enum class TStep : uint8_t {
        Version, Text, Access, Safe, Delay, Sounders, Days, Nights, Ringing, Volume, Repeater,
        PanelPoint, Device, DevicePoint, BaseSounderPoint, Counts, Action, Disablement, Member,
        Finished,
    };

    bool takeField(const QString& body);
    bool takeDevice(const QString& body);
    bool takeBaseSounder(int address);
    bool takePoint(const QString& body);
    bool takeBaseSounderPoint(const QString& body);
    bool takeEntry(const QString& body, std::vector<TSinglePanelConfig::TEntry>& into);
    bool takeMember(const QString& body);
    bool fail();
    void afterPanelPoints();
    void nextDevice();
    void nextEntry();
    TYorvDevice* deviceAt(int address);
    // The base sounder read at `address`, or -1.
    int baseSounderAt(int address) const;
    // Whether an "A" sensor read so far brings its attached base to `address`.
    bool attachedBaseAt(int address) const;
    bool namesPoint(const TSinglePanelConfig::TMember& member);
    int pointTotal() const;

    TYorvConfig m_config;
    TStep m_step = TStep::Version;
    int m_index = 0;        // repeater, panel point, device, action or disablement being read
    int m_subIndex = 0;     // sub-address of the current device, or member of the current entry
    bool m_inDisablements = false;
    int m_entryTotals[2] = {0, 0};  // actions and disablements the "b" line announced
    int m_currentDevice = -1;
    int m_currentBase = -1;
    bool m_failed = false;
    int m_progress = 0;
    QString m_message = kYorvNoLinkMessage;
};

// Writes a checked, collected configuration into the project in one go. False + message on a
// model write failure (the project may be partly written only then).
bool ApplyYorvConfig(TNetwork& net, const TYorvConfig& config, QString& message);

// One exchange with the panel: sends the request letter and gives its reply; false when no good
// line came. The closing "x" goes through it too, and its reply is not looked at.
using TYorvExchange = std::function<bool(char request, QString& reply)>;

// The whole retrieval: asks, checks every reply, and writes the project only once the last one was
// good, so that a retrieval ending at any line leaves the project as it was. `progress` (may be
// empty) is told the gauge after each reply. False + the message in force when it ends early.
bool RunYorvRetrieval(TNetwork& net, const TYorvExchange& exchange, const std::function<void(int)>& progress,
                      QString& message);
