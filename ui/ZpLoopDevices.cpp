/*
 * Sorts the record numbers of live devices into one list per loop, in one pass, and answers
 * address questions from a second table made per loop when first asked. The index holds only
 * record numbers and a reference to the device table, which has to outlive it.
 */
#include "ui/ZpLoopDevices.h"

#include "model/WDevice.h"

TLoopDeviceIndex::TLoopDeviceIndex(const TDevice& devices) : m_devices(devices)
{
    for (int n = 0; n < devices.FCount; ++n) {
        const RDeviceRec& d = devices.At(n);
        if (d.Deleted == 0)
            Add(n, d.LoopKey);
    }
}

TLoopDeviceIndex::TLoopDeviceIndex(const TDevice& devices, const std::vector<int>& loops)
    : m_devices(devices), m_everyLoop(false)
{
    for (int loop : loops) {
        if (loop < 0)
            continue;
        if (size_t(loop) >= m_covered.size())
            m_covered.resize(size_t(loop) + 1, false);
        m_covered[size_t(loop)] = true;
    }
    for (int n = 0; n < devices.FCount; ++n) {
        const RDeviceRec& d = devices.At(n);
        if (d.Deleted == 0 && Covers(d.LoopKey))
            Add(n, d.LoopKey);
    }
}

void TLoopDeviceIndex::Add(int deviceRecNo, int loopRecNo)
{
    if (size_t(loopRecNo) >= m_byLoop.size())
        m_byLoop.resize(size_t(loopRecNo) + 1);
    m_byLoop[size_t(loopRecNo)].push_back(deviceRecNo);
}

bool TLoopDeviceIndex::Covers(int loopRecNo) const
{
    // m_covered is only as long as the highest loop listed requires, so a higher number counts as
    // not covered instead of being read past the end.
    return loopRecNo >= 0 && (m_everyLoop || (size_t(loopRecNo) < m_covered.size() && m_covered[size_t(loopRecNo)]));
}

const std::vector<int>& TLoopDeviceIndex::DevicesOf(int loopRecNo) const
{
    static const std::vector<int> none;
    // A covered loop above the last one with devices has no entry in m_byLoop and gets the shared
    // empty list.
    return Covers(loopRecNo) && size_t(loopRecNo) < m_byLoop.size() ? m_byLoop[size_t(loopRecNo)] : none;
}

int TLoopDeviceIndex::DeviceAt(int loopRecNo, int address)
{
    if (!Covers(loopRecNo) || address < 0)
        return -1;
    const size_t loop = size_t(loopRecNo);
    if (loop >= m_addressesMade.size()) {
        m_addressesMade.resize(loop + 1, false);
        m_byAddress.resize(loop + 1);
    }
    std::vector<int>& byAddress = m_byAddress[loop];
    if (!m_addressesMade[loop]) {
        for (int n : DevicesOf(loopRecNo)) {
            const size_t a = m_devices.At(n).Address;
            if (a >= byAddress.size())
                byAddress.resize(a + 1, -1);
            // Keeps the first record when two devices share an address: with devices 4 and 9 both
            // at address 12, the answer is 4.
            if (byAddress[a] < 0)
                byAddress[a] = n;
        }
        m_addressesMade[loop] = true;
    }
    return size_t(address) < byAddress.size() ? byAddress[size_t(address)] : -1;
}
