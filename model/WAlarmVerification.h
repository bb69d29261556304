#pragma once
// The alarm verifications a panel holds, in seconds; an open's repair gives a panel record any
// other value RepairedAlarmVerification.
constexpr bool IsAlarmVerification(int seconds) { return seconds >= 5 && seconds <= 60; }
