/*
 * Turns each day's start and end hours into a three-byte mask, one bit per hour, and stores the
 * masks in the network's panel records.
 */
#include "model/WHourMasks.h"

#include "model/WNetNode.h"
#include "model/WNetwork.h"

// Hour 13 sets bit 5 of byte 1, adding 0x20; for bytes 0 and 2 the mask comes back unchanged.
uint8_t HourBit(int hour, uint8_t mask, int byteIndex)
{
    if (hour < 0 || hour > 23 || hour / 8 != byteIndex)
        return mask;
    return uint8_t(mask | (1u << (hour % 8)));
}

// A period from 8 to 17 sets hours 7 to 15, nine in all, giving the bytes 0x80, 0xFF, 0x00.
std::array<uint8_t, 3> DayHourMask(int startHour, int endHour)
{
    std::array<uint8_t, 3> mask{};
    if (endHour - startHour < 1)
        return mask;
    // The panel counts hour k as the hour that ends at k + 1: the period starts one hour earlier.
    for (int h = startHour - 1; h <= endHour - 2; ++h)
        for (int b = 0; b < 3; ++b)
            mask[std::size_t(b)] = HourBit(h, mask[std::size_t(b)], b);
    return mask;
}

void UpgradePanelsToHourMasks(TNetwork& network)
{
    if (TNetNode* nodes = network.FNodes.get()) {
        for (bool found = nodes->First(); found; found = nodes->Next(nodes->FRecNo)) {
            RNodeRec& r = nodes->FRecord;
            for (int d = 0; d < 7; ++d) {
                const auto mask = DayHourMask(r.DayNightTimes[d][0], r.DayNightTimes[d][2]);
                for (int b = 0; b < 3; ++b)
                    r.DayHours[d][b] = mask[std::size_t(b)];
            }
            nodes->Post();
        }
    }
    // Set even when the network has no node table.
    network.FCodeVersionText = QStringLiteral("6-");
}
