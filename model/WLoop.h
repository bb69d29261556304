#pragma once
// The loops of every panel. A loop's protocol letter fixes its highest device address and how many
// devices it may carry. The loop table owns the device table.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

#include "model/ShortString.h"
#include "model/WDevice.h"
#include "model/WTable.h"

#pragma pack(push, 1)
struct RLoopRec {
    uint16_t RecNo;
    uint16_t NodeKey;     // RecNo of the owning panel
    uint16_t LoopNumber;  // from 0; shown as "Loop 1" for 0
    ShortString<40> Name;
    int16_t DeviceCount;  // live devices on the loop
    char Protocol;        // 'A', 'H' or 'U'
    uint8_t Deleted;
    float SounderLoad;    // mA, kept by the loop sounder current budget; 0 = not yet computed
    uint8_t Reserved55[5];
};

// The record of older projects: the same fields without the sounder load.
struct RLoopRec51 {
    uint8_t Bytes[51];
};
#pragma pack(pop)

static_assert(sizeof(RLoopRec) == 60);
static_assert(offsetof(RLoopRec, NodeKey) == 2);
static_assert(offsetof(RLoopRec, LoopNumber) == 4);
static_assert(offsetof(RLoopRec, Name) == 6);
static_assert(offsetof(RLoopRec, DeviceCount) == 47);
static_assert(offsetof(RLoopRec, Protocol) == 49);
static_assert(offsetof(RLoopRec, Deleted) == 50);
static_assert(offsetof(RLoopRec, SounderLoad) == 51);
static_assert(sizeof(RLoopRec51) == 51);

// The protocol letter and the loop number of a new loop have types of their own: callers know
// two orders of these arguments, and only one may compile.
struct TProtocolLetter {
    explicit TProtocolLetter(char letter) : Letter(letter) {}
    explicit TProtocolLetter(const QString& text);  // its first character; none gives 0
    char Letter;
};
struct TLoopNumber {
    explicit TLoopNumber(int number) : Value(number) {}
    int Value;
};

class TLoop : public TFileTable<RLoopRec> {
public:
    TLoop();
    ~TLoop() override;

    std::unique_ptr<TDevice> FDevices;

    bool CreateFile(const QString& LoopFile, const QString& DeviceFile, const QString& SubDeviceFile);
    bool OpenFile(const QString& LoopFile, const QString& DeviceFile, const QString& SubDeviceFile);
    void CloseFile();
    bool SaveFile();  // the device and sub-device tables; the loop file is always up to date

    bool AppendRecord(uint16_t NodeKey, const QString& Name, TProtocolLetter Protocol, TLoopNumber LoopNumber);
    // Counts the device on loop LoopKey and appends it with its points. False, with the count as
    // it was, when the loop cannot be read or the device tables refuse the device.
    bool AddDevice(int LoopKey, int DeviceType, int Address, int Zone, const QString& Location);
    // Marks the device deleted and takes it off its loop's count. False, with nothing changed,
    // when the device or its loop cannot be read.
    bool RemoveDevice(int DeviceRecNo);

    bool FindFirstOfNode(int NodeKey);
    bool FindNextOfNode(int NodeKey);
    bool FindLoop(int NodeKey, int LoopNumber);
    bool GotoRecord(int n);  // deleted loops too

    // Limits of the current loop by its protocol letter.
    int MaxAddress() const;
    int MaxDevices() const;
    // By protocol letter: the highest device address (0: a letter without loop devices) and the
    // highest address of a base sounder (its offset above its host is BaseSounderOffset).
    static int MaxAddressOf(char protocol);
    static int HighestAddressOf(char protocol);

    static bool Upgrade51(const QString& FileName);
};
