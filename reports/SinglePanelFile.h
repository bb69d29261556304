#pragma once
// The single-panel text configuration file (".drq") read whole into a plain description, before
// anything of it touches a project: one value per line, Windows-1252, CR LF or LF line ends, line 1
// not used. A file is either accepted whole or refused with the line and the reason.
#include <array>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "model/SinglePanelApply.h"
#include "model/SinglePanelCodes.h"

struct TSinglePanelZone {
    bool Repeater = false;
    QString Name;
};

// A panel point or sub-address line, kept whole for the line readers, with its checked numbers.
struct TSinglePanelPoint {
    int Zone = 0;
    int Flags = 0;
    QString Line;
};

struct TSinglePanelSubAddress {
    int Zone = 0;
    int Flags = 0;
    QString Line;
    int AttachedAddress = -1;  // the type-74 base this "A" sensor point adds, or -1
};

struct TSinglePanelDevice {
    int Line = 0;
    int Address = 0;
    int Type = 0;
    int Volume = 255;            // dB of the volume field; 255 none
    int BaseSounderAddress = -1; // the type-7 base added for the volume, or -1
    std::vector<TSinglePanelSubAddress> SubAddresses;
};

struct TSinglePanelEntry {
    int Line = 0;
    int Code = 0;
    QString Name;
    // Member lines: address and sub-address of a loop point, or address 0 and a zone or output number.
    std::vector<TSinglePanelConfig::TMember> Inputs;
    std::vector<TSinglePanelConfig::TMember> Outputs;
};

struct TSinglePanelFile {
    char Protocol = 'H';
    QString PanelText;
    QString AccessCode;
    bool IntrinsicallySafe = false;
    std::optional<int> DelayStep;  // none: the new panel's own
    bool SoundersDelayed = false;
    std::vector<int> Times;  // minutes after midnight: day k's start (even) and end (odd)
    int RingMode = 0;
    int DefaultVolume = 0;
    std::array<TSinglePanelZone, TSinglePanelBounds::Zones> Zones{};
    std::array<TSinglePanelPoint, TSinglePanelBounds::Points> Points{};
    std::vector<TSinglePanelDevice> Devices;
    std::vector<TSinglePanelEntry> Actions;
    std::vector<TSinglePanelEntry> Disablements;
    // The devices left out (unknown code, or past the panel's points), one line each.
    QStringList Skipped;
};

struct TSinglePanelParse {
    bool Accepted = false;
    int Line = 0;  // of a refusal
    QString Reason;
    TSinglePanelFile File;
};

// Reads the whole file; writes nothing anywhere.
TSinglePanelParse ParseSinglePanelFile(const QByteArray& bytes);
