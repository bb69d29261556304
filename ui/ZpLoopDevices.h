#pragma once
// The live devices of the loops, by loop and by address, made in one pass over the device table:
// the navigator's build and the list's panel and loop views ask for a loop's devices, its
// sounder current and the device at a base sounder's address many times over, and must not scan
// the whole table for each. An index stays true while no device is added, deleted, or moved to
// another loop or address; its owner keeps it for one build or one fill only.
#include <vector>

class TDevice;

class TLoopDeviceIndex {
public:
    // Every loop's devices.
    explicit TLoopDeviceIndex(const TDevice& devices);
    // The devices of the loops listed only; other loops are not covered.
    TLoopDeviceIndex(const TDevice& devices, const std::vector<int>& loops);

    // True when the index holds that loop's devices (it may have none).
    bool Covers(int loopRecNo) const;
    // The loop's live devices in record order; none for a loop not covered.
    const std::vector<int>& DevicesOf(int loopRecNo) const;
    // The first live device of the loop at that address in record order; -1 when there is none or
    // the loop is not covered. The loop's address table is made on its first question.
    int DeviceAt(int loopRecNo, int address);

private:
    void Add(int deviceRecNo, int loopRecNo);

    const TDevice& m_devices;
    bool m_everyLoop = true;
    std::vector<bool> m_covered;  // by loop, when not every loop is
    std::vector<std::vector<int>> m_byLoop;
    std::vector<std::vector<int>> m_byAddress;  // per loop: address -> device, made when asked
    std::vector<bool> m_addressesMade;
};
