#pragma once
// Newer panel code keeps each day's period a second time as a mask of the hours it covers; a
// network switched to that code carries a code-version text.
#include <array>
#include <cstdint>

class TNetwork;

// Mask with bit (hour mod 8) set when hour lies in 0 to 23 and hour div 8 is byteIndex.
uint8_t HourBit(int hour, uint8_t mask, int byteIndex);
// The hours of one day period: EndHour - StartHour hours from the hour before StartHour on; a
// period that does not end after it starts (one over midnight) covers none.
std::array<uint8_t, 3> DayHourMask(int startHour, int endHour);
// Every live panel's day periods into its hour masks, and the network's code-version text "6-".
void UpgradePanelsToHourMasks(TNetwork& network);
