#pragma once
// What the about box tells of the machine: its memory and the running system.
#include <QString>

// The installed physical memory in bytes, 0 when unknown.
qint64 PhysicalMemoryBytes();
// The share of physical memory in use, 0 to 100.
int MemoryLoadPercent();
// The running operating system's name and version.
QString OperatingSystemName();

// "3,072 MB": whole megabytes with the locale's thousands separator.
QString MegabytesText(qint64 bytes);
// "45 %".
QString PercentText(int percent);
