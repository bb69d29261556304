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
    // Everything received so far, checked; whole once Done().
    const TSinglePanelConfig& Config() const { return m_config; }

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
    TSinglePanelConfig::TDevice* deviceAt(int address);
    // The base sounder read at `address`, or -1.
    int baseSounderAt(int address) const;
    // Whether an "A" sensor read so far brings its attached base to `address`.
    bool attachedBaseAt(int address) const;
    bool namesPoint(const TSinglePanelConfig::TMember& member);
    int pointTotal() const;

    TSinglePanelConfig m_config;
    int m_deviceCount = 0;  // device lines the "e" line announced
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
bool ApplyYorvConfig(TNetwork& net, const TSinglePanelConfig& config, QString& message);

// One exchange with the panel: sends the request letter and gives its reply; false when no good
// line came. The closing "x" goes through it too, and its reply is not looked at.
using TYorvExchange = std::function<bool(char request, QString& reply)>;

// The whole retrieval: asks, checks every reply, and writes the project only once the last one was
// good, so that a retrieval ending at any line leaves the project as it was. `progress` (may be
// empty) is told the gauge after each reply. False + the message in force when it ends early.
bool RunYorvRetrieval(TNetwork& net, const TYorvExchange& exchange, const std::function<void(int)>& progress,
                      QString& message);
