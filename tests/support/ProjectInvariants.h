#pragma once
// What every deletion, clear, conversion and copy must leave behind: the facts of a sound project,
// no live member naming a missing or deleted record, no live point of a deleted device, every
// base sounder a host names live, and stored counts and currents equal to their recounts.
#include <gtest/gtest.h>

class TNetwork;

// Success, or a failure listing every broken fact. The loop currents are recounted to compare and
// their stored figures put back, so the check mends nothing.
testing::AssertionResult ProjectInvariantsHold(TNetwork& net);
