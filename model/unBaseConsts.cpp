/*
 * Answers what a device type is, what numeric settings are called, and which rules a type follows
 * for mounting, sensitivity and current. The answers come from constant tables. A device type goes
 * through a compile-time index to its catalogue row, and GetDeviceTemplate copies that row into
 * the caller's template, from which the mounting, sensitivity and current rules start. Plain name
 * lists share one bounds-checked lookup, while operators are searched by code. Static assertions
 * check much of the table data during the build. The one piece of outside state read here is
 * gProtocolUEnabled, which switches the tone list.
 */
#include "model/unBaseConsts.h"

#include "model/unWTGeneralUtils.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace {

// ---------------------------------------------------------------------------------------------
// The device catalogue
// ---------------------------------------------------------------------------------------------

struct RCatalogueRow
{
    // The key the lookups use. It must lie between 0 and MaxDeviceType and appear in a single row,
    // since BuildRowOfType turns it into an array index.
    int32_t Type;
    // Not unique, even within one protocol: 136 is the code of types 11, 22 and 125 on 'H' and of
    // type 79 on 'A'. Going from code to type therefore needs the protocol and a rule for ties,
    // which DeviceTypeFromPanelCode supplies.
    int32_t Code;
    // Doubles as the position in cDeviceKindNames, so 3 reads as "Call Point". CanMountOnBase
    // decides by this number too, so changing a row's kind changes more than its label.
    int32_t Kind;
    int32_t Points;      // SubAddressCount
    int32_t Image;       // ImageIndex
    uint8_t NotOffered;  // USAOnly
    double Iq;           // QuiescentCurrent, mA
    // The starting figure for SounderCurrent, which replaces it for some sounders whose current
    // depends on the volume setting.
    double Ia;           // AlarmCurrent, mA
    const char *LongName;
    const char *ShortName;
    char Protocol;
    // Narrower than the protocol: 'A' alone is split into ranges 1 to 5, 7 and 8. CanMountOnBase
    // uses it to tell the sensors of one 'A' range from those of another.
    int32_t Range;       // Family
};

// One row per device type that has a device, grouped by loop protocol and device range.
// Columns: type, panel code, kind, points (sub-addresses including the device's own), picture,
// not offered (1: kept out of the device lists and the add bar), quiescent and alarm current in
// mA, long name, short name, loop protocol, range. The names are exact, trailing and doubled
// blanks included. Types missing here (32, 72, 87, 93, 102, 106, 108, 110, 111, 128, 131 to 134
// and 171 to 178) have no device and answer the empty entry.
constexpr RCatalogueRow cCatalogue[] = {
    // Protocol 'H', range 0: Maviro-protocol devices
    {  0,   0, 3,  1,  0, 0,  0.23,   4.1, "RIR-I/QCP-E Call Point", "RIR-I/QCP-E", 'H', 0},
    {  1,  18, 4,  1,  1, 0,  0.11,  0.11, "VTB-RL/3H2 Addressable Base", "VTB-RL/3H2", 'H', 0},
    {  2,  20, 4,  1,  2, 0, 0.075, 0.075, "VTB-RL/5H2 Master Base", "VTB-RL/5H2", 'H', 0},
    {  3,  21, 5,  1,  3, 0,  0.26,    63, "KMV-MZ/KMV-SZM Mini Zone", "KMV-MZ/KMV-SZM", 'H', 0},
    {  4,  25, 1,  3,  4, 0,   0.3,   0.3, "KMV-Z/KMV-DZM Zone Controller", "KMV-Z/KMV-DZM", 'H', 0},
    {  5,  57, 1,  3,  5, 0,  0.28,   4.3, "KMV-S/KMV-DIM Dual Input Module", "KMV-S/KMV-DIM", 'H', 0},
    {  6,  94, 7,  1,  6, 0,  0.22,     0, "KMV-BS Wall Sounder", "KMV-BS", 'H', 0},
    {  7,  94, 7,  1,  7, 0,  0.22,     0, "KMV-BS Base Sounder", "KMV-BS", 'H', 0},
    {  8, 120, 1,  4,  8, 0,  0.29,  0.69, "KMV-B/KMV-DSC Bell Module", "KMV-B/KMV-DSC", 'H', 0},
    {  9, 122, 1, 17,  9, 0,    10,   118, "TAVE Multi I/O Unit", "TAVE", 'H', 0},
    { 10, 124, 1,  4, 10, 0,   0.3,   0.3, "KMV-R/KMV-DRC Relay Module", "KMV-R/KMV-DRC", 'H', 0},
    { 11, 136, 2,  1, 11, 0,  0.39,    19, "QPE/QPG/QPK Photo Sensor", "QPE/QPG/QPK", 'H', 0},
    { 12, 152, 2,  1, 12, 0,  0.35,    19, "QRD/QRG Heat Sensor", "QRD/QRG", 'H', 0},
    { 13, 168, 2,  1, 13, 0,  0.31,    19, "QNC/QNE Ion Sensor", "QNC/QNE", 'H', 0},
    { 14, 216, 2,  1, 14, 0,  0.45,    19, "QMA-E Multi-sensor", "QMA-E", 'H', 0},
    { 15, 125, 1,  3, 15, 0,   0.3,   0.3, "KMV-SIO/KMV-MRC Single I/O", "KMV-SIO/KMV-MRC", 'H', 0},
    { 16,  94, 7,  1, 16, 0,  0.22,   7.3, "KMV-WS High Output Sounder", "KMV-WS", 'H', 0},
    { 17, 137, 2,  2, 28, 1,     0,     0, "Duct Sensor", "DQ-41A/AR", 'H', 0},
    { 18,   5, 5,  1, 35, 1,     0,     0, "TWLBE Contact Monitor", "TWLBE", 'H', 0},
    { 19,  85, 1,  2, 29, 1,     0,     0, "PEX", "PEX", 'H', 0},
    { 20,  70, 1,  2,  1, 1,     0,     0, "Relay Module", "RM", 'H', 0},
    { 21,  69, 1,  3,  2, 1,     0,     0, "T7K Relay", "T7K", 'H', 0},
    { 22, 136, 2,  1, 19, 1,     0,     0, "QPG-V Photo Sensor", "QPG-V", 'H', 0},
    { 23, 152, 2,  1, 20, 1,     0,     0, "QRG-EA Heat Sensor", "QRG-EA", 'H', 0},
    { 24, 168, 2,  1, 18, 1,     0,     0, "QNE-EA Ion Sensor", "QNE-EA", 'H', 0},
    { 25,  16, 5,  1, 37, 1,     0,     0, "BVL Zone Monitor", "BVL", 'H', 0},
    { 26,  59, 1,  3,  2, 1,     0,     0, "Dual Input Monitor Module", "DIMM", 'H', 0},
    { 71,  86, 7,  1,  7, 1,     0,     0, "Aux Powered Sounder", "NIW", 'H', 0},
    { 76,  65, 7,  1, 72, 0,  0.22,   4.3, "KMV-AB Loop Beacon", "KMV-AB Beacon", 'H', 0},
    { 80, 153, 2,  1, 44, 0,  0.35,    19, "QMB-E Heat Sensor", "QMB-E", 'H', 0},
    { 81,  66, 6,  1, 41, 0,  0.22,   4.3, "KMV-ARI Remote Indicator", "KMV-ARI", 'H', 0},
    { 82,  64, 6,  1,  2, 1,     0,     0, "Solenoid Releasing Module", "SRM", 'H', 0},
    { 99,   6, 5,  1, 81, 1,     0,     0, "GUT Pull Station", "GUT Pull Station", 'H', 0},
    {103,  26, 1,  2,  5, 1,     0,     0, "DROV Input Module", "DROV", 'H', 0},
    {104, 253, 1,  3,  5, 1,     0,     0, "DROV Dual Input Module", "DROV 2", 'H', 0},
    {105,  85, 1,  2, 29, 1,     0,     0, "PEX-A", "PEX-A", 'H', 0},
    {112, 254, 7,  1,  7, 0,  0.16,     0, "VQD-BS Base Sounder", "VQD-BS", 'H', 0},
    {113, 252, 7,  2, 85, 0,  0.21,     0, "VQD-BSB Base Sounder Beacon", "VQD-BSB", 'H', 0},
    {114, 253, 7,  1, 89, 0,   0.8,     8, "KMV-WS2 High Output Sounder", "KMV-WS2", 'H', 0},
    {115, 126, 1,  4, 87, 0,  0.32,  0.32, "KMV-POM Powered Output Module", "KMV-POM", 'H', 0},
    {125, 136, 2,  1, 11, 0,  0.39,    19, "Firelink HSSD", "Firelink HSSD", 'H', 0},
    {126, 251, 1,  9,  9, 0,    10,   118, "TAVK Multi I/O Unit", "TAVK", 'H', 0},
    {129, 254, 7,  1,  6, 0,  0.16,     0, "VQD-BS Wall Sounder", "VQD-BS", 'H', 0},
    {130, 252, 7,  2, 86, 0,  0.21,     0, "VQD-BSB Wall Sounder Beacon", "VQD-BSB", 'H', 0},
    {135, 250, 2,  1, 11, 1,  0.39,    19, "QPK-V Photo Sensor", "QPK-V", 'H', 0},
    {136,  85, 1,  2, 29, 1,     0,     0, "PEX-AI", "PEX-AI", 'H', 0},
    {138,   5, 5,  1, 35, 1,     0,     0, "TWLB_A Contact Monitor", "TWLB_A", 'H', 0},
    {139,   5, 5,  1, 35, 1,     0,     0, "TWLB_A_I Contact Monitor", "TWLB_A_I", 'H', 0},
    {140,   5, 5,  1, 35, 1,     0,     0, "TWLB_A_P Contact Monitor", "TWLB_A_P", 'H', 0},
    {141,   5, 5,  1, 35, 1,     0,     0, "TWLB_A_P_I Contact Monitor", "TWLB_A_P_I", 'H', 0},
    {142,  69, 1,  3,  2, 1,     0,     0, "T7K_L Relay", "T7K", 'H', 0},
    {143,  69, 1,  3,  2, 1,     0,     0, "T7K_L_I Relay", "T7K", 'H', 0},
    {144,  69, 1,  3,  2, 1,     0,     0, "T7K_H Relay", "T7K", 'H', 0},
    {145,  69, 1,  3,  2, 1,     0,     0, "T7K_H_I Relay", "T7K", 'H', 0},
    {165, 241, 5,  1, 15, 1,  0.32,  0.32, "AAF Input Module", "AAF", 'H', 0},
    {166, 242, 5,  1, 15, 1,  0.32,  0.32, "KMV-SIM Input Module", "SIM", 'H', 0},
    {167, 248, 2,  1, 14, 0,  0.45,    19, "QMC Multi-sensor", "QMC ", 'H', 0},
    {168, 247, 2,  1, 19, 1,     0,     0, "QPN-V Photo Sensor", "QPN-V", 'H', 0},
    {170, 121, 1,  9,  9, 1,    10,   118, "WUD Module", "WUD", 'H', 0},

    // Protocol 'A', range 1: Dodedaziv
    { 27, 191, 3,  1, 17, 0,  0.33,  3.33, "Manual Call Point - Dodedaziv", "D Call Point", 'A', 1},
    { 28, 163, 2,  1, 18, 0,  0.38,  3.38, "Ionisation Monitor Dodedaziv", "D Ion", 'A', 1},
    { 29, 165, 2,  1, 19, 0,  0.44,  3.44, "Photoelectric Monitor Dodedaziv", "D Photo", 'A', 1},
    { 30, 166, 2,  1, 20, 0,  0.35,  3.35, "Heat Monitor Dodedaziv", "D Heat", 'A', 1},
    { 31, 189, 2,  1, 21, 0,  0.47,  3.47, "Multi-sensor Dodedaziv", "D Dual", 'A', 1},
    { 63, 171, 2,  1, 53, 0,   0.5,   3.5, "Gaseous Detector Dodedaziv", "D Gaseous", 'A', 1},
    {116, 177, 7,  2, 86, 0,  0.15,     3, "Sounder Beacon Dodedaziv", "D  Sounder Beacon", 'A', 1},
    {164, 179, 2,  1, 53, 0,   0.5,   3.5, "CO Heat Dodedaziv", "D CO Heat", 'A', 1},

    // Protocol 'A', range 2: RA95
    { 33, 159, 3,  1, 23, 0,  0.23,  2.23, "Call Point RA95", "XP Call Point", 'A', 2},
    { 34, 131, 2,  1, 24, 0,  0.28,  2.28, "Ionisation Monitor RA95", "XP Ion", 'A', 2},
    { 35, 133, 2,  1, 25, 0,  0.34,  4.34, "Photoelectric Monitor RA95", "XP Photo", 'A', 2},
    { 36, 134, 2,  1, 26, 0,  0.25,  2.25, "Heat Monitor RA95", "XP Heat", 'A', 2},
    { 37, 142, 2,  1, 27, 0,  0.25,  2.25, "High Temp Monitor RA95", "XP High Temp", 'A', 2},
    { 38, 197, 2,  1, 31, 0,    10,    12, "Beam Detector RA95", "XP Beam", 'A', 2},
    { 39, 157, 2,  1, 29, 0,  0.47,  3.47, "Multi-sensor RA95", "XP Multi", 'A', 2},
    { 43, 204, 1,  2, 81, 0,     1,   3.5, "Mini Switch Monitor RA95", "XP Mini Switch", 'A', 2},
    { 44, 223, 3,  1, 34, 0,   0.6,     4, "Mini Switch Interrupt RA95", "XP Switch Int.", 'A', 2},
    { 45, 140, 1,  2, 35, 0,  0.73,   3.4, "Switch Monitor RA95", "XP Switch", 'A', 2},
    { 46, 172, 1,  3, 36, 0,   1.2,   3.5, "Switch Monitor Plus RA95", "XP Switch+", 'A', 2},
    { 47, 132, 5,  1, 37, 0,     6,    19, "Zone Monitor RA95", "XP Zone", 'A', 2},
    { 49, 129, 6,  1, 39, 0,   1.9,   1.7, "Sounder Control Unit RA95", "XP Control", 'A', 2},
    { 50, 162, 1,  2, 40, 0,  0.72,   3.3, "Output Unit RA95", "XP Output", 'A', 2},
    { 51, 130, 1,  4, 40, 0,   1.2,   4.5, "Input/Output Unit RA95", "XP I/O", 'A', 2},
    { 52,   1, 7,  1, 42, 0,  0.14,     8, "Intelligent Base Sounder RA95", "RA95 Sounder", 'A', 2},
    { 60, 196, 2,  1, 50, 0,  0.02,  0.02, "Radio Linked Detector", "Radio Detector", 'A', 2},
    { 62, 149, 2,  1, 52, 0,   2.5,   3.7, "Flame Detector RA95", "XP Flame", 'A', 2},
    { 64, 130, 1,  7, 54, 0,     3,   6.5, "3 Channel I/O Unit RA95", "XP 3Channel ", 'A', 2},
    { 73, 141, 2,  1, 31, 0,     5,     9, "Reflective Beam RA95", "RA95 IR Beam", 'A', 2},
    { 74, 254, 7,  1,  7, 0,   0.1,     3, "Ancillary Base Sounder RA95", "RA95 Anc. Base", 'A', 2},
    { 75, 129, 7,  1, 16, 0,   1.1,   4.5, "Loop Powered Sounder 100dB / Multi-tone Sndr Beacon RA95", "RA95 Sounder", 'A', 2},
    { 77,   1, 7,  1, 73, 0,  0.15,     3, "Loop Beacon RA95", "RA95 Beacon", 'A', 2},
    {127, 129, 6,  1, 42, 0,   1.9,   1.7, "Integrated Base Sounder / Sndr Beacon / Beacon RA95", "XP Control", 'A', 2},
    {137, 151, 1,  2, 35, 1,   0.6,     4, "Input Module, Priority - RA95A", "Input Priority", 'A', 2},
    {161, 140, 1,  2, 35, 1,  0.73,   3.4, "DIN-Rail Switch Input Unit", "Switch Input D/R", 'A', 2},
    {162, 130, 1,  4, 40, 1,   1.2,   4.5, "DIN-Rail Input / Output Unit", "I/O Module D/R", 'A', 2},
    {163, 129, 6,  1, 39, 1,   1.9,   1.7, "DIN-Rail Sounder Output Unit", "Switch Input D/R", 'A', 2},

    // Protocol 'A', range 3: V90
    { 40,   3, 2,  1, 30, 0,  0.25,  4.25, "Ionisation Monitor V90", "V90 Ion", 'A', 3},
    { 41,   5, 2,  1, 25, 0,   0.3,   4.3, "Photoelectric Monitor V90", "V90 Photo", 'A', 3},
    { 42,   6, 2,  1, 32, 0,  0.25,     0, "Heat Monitor V90", "V90 Heat", 'A', 3},
    { 48,   4, 5,  1, 38, 0,   3.4,    18, "Zone Monitor V90", "V90 Zone", 'A', 3},
    { 53,   7, 3,  1, 43, 0,  0.15,  4.15, "Call Point V90", "V90 Call Point", 'A', 3},
    { 54,  39, 3,  1, 43, 0,   3.9,     7, "Call Point Monitor V90", "V90 Monitor", 'A', 3},
    { 55,  36, 5,  1, 45, 0,   1.5,   3.3, "Control Unit Monitor V90", "V90 Control", 'A', 3},
    { 56,  65, 6,  1, 46, 0,   0.3,   1.1, "Sounder Control Unit V90", "V90 Control Unit", 'A', 3},
    { 57,   2, 1,  7, 47, 0,  0.33,  2.13, "3 Channel I/O Unit V90", "V90 3 Channel ", 'A', 3},
    { 58,  34, 1,  3, 48, 0,  0.15,  0.78, "1 Channel I/O Unit V90", "V90 1 Channel ", 'A', 3},
    { 59,  66, 1,  2, 49, 0,  0.17, 0.225, "Switch Monitor V90", "V90 Switch", 'A', 3},
    { 61,   0, 1,  4, 51, 0,  0.43,   1.8, "Shop Unit Monitor V90", "V90 Shop", 'A', 3},

    // Protocol 'A', range 4: VEriviv
    { 65, 133, 2,  1, 11, 0,  0.34,  2.34, "Photoelectric Monitor VEriviv", "XPlr Photo", 'A', 4},
    { 66, 134, 2,  1, 12, 0,   0.3,   2.3, "Heat Monitor VEriviv", "XPlr Heat", 'A', 4},
    { 67, 142, 2,  1, 27, 0,   0.3,   2.3, "High Temp Monitor VEriviv", "XPlr Hi Temp", 'A', 4},
    { 68, 159, 3,  1,  0, 0,  0.27,  1.27, "Call Point VEriviv", "XPlr Call Point", 'A', 4},
    { 69, 130, 1,  2, 10, 0,  0.73,     2, "Output Unit VEriviv", "XPlr Output", 'A', 4},
    { 70, 204, 1,  2, 33, 0,  0.73,  0.73, "Mini Switch Monitor VEriviv", "XPlr Mini Switch", 'A', 4},
    { 78, 254, 7,  1,  7, 0,   0.1,     3, "Base Sounder VEriviv", "XPlr Base", 'A', 4},

    // Protocol 'A', range 5: addressable status unit
    { 79, 136, 1,  7, 77, 0,    10,    10, "Addressable Status Unit", "Status Unit", 'A', 5},

    // Protocol 'A', range 7: ZUzevar wireless
    {117, 132, 1,  1, 50, 0,     6,    19, "Loop Interface ZUzevar", "Loop Interface ZUzevar", 'A', 7},
    {118, 133, 2,  1, 25, 0,     0,     0, "Optical Smoke Detector Wireless", "Optical Smoke Detector Wireless", 'A', 7},
    {119, 157, 2,  1, 29, 0,     0,     0, "Multi-sensor Wireless", "Multi-sensor Wireless", 'A', 7},
    {120, 134, 2,  1, 26, 0,     0,     0, "Heat A1R Rate of Rise Monitor Wireless", "Heat A1R Rate of Rise Monitor Wireless", 'A', 7},
    {121, 142, 2,  1, 27, 0,     0,     0, "Heat CS High Temp Monitor Wireless", "Heat CS High Temp Monitor Wireless", 'A', 7},
    {122, 159, 3,  1, 23, 0,     0,     0, "Call Point Wireless", "Call Point Wireless", 'A', 7},
    {123, 129, 7,  1, 42, 0,     0,     0, "Sounder Wireless", "Sounder Wireless", 'A', 7},
    {124, 129, 7,  1, 86, 0,     0,     0, "Sounder Beacon Wireless", "Sounder Beacon Wireless", 'A', 7},
    {156, 132, 1,  1, 94, 0,     6,    19, "RCC Wireless", "RCC Wireless", 'A', 7},
    {157, 132, 1,  1, 93, 0,     6,    19, "Hub Wireless", "Hub Wireless", 'A', 7},
    {158, 130, 1,  3, 95, 0,  0.73,     2, "Input/Output Unit Wireless", "Input/Output Unit Wireless", 'A', 7},
    {159, 130, 1,  5, 95, 0,  0.73,     2, "2 Channel Input/Output Unit Wireless", "2 Channel Input/Output Unit Wireless", 'A', 7},
    {169, 132, 1,  1, 97, 0,     6,    19, "RLM Wireless", "RLM Wireless", 'A', 7},

    // Protocol 'A', range 8: Vantrel radio
    {150, 133, 2,  1, 25, 0,     0,     0, "Optical Smoke Detector Vantrel", "Photo", 'A', 8},
    {151, 159, 3,  1, 23, 0,     0,     0, "Call Point Vantrel", "Call Point", 'A', 8},
    {152, 134, 2,  1, 26, 0,     0,     0, "Heat A1R Rate of Rise Monitor Vantrel", "Heat", 'A', 8},
    {153, 142, 2,  1, 27, 0,     0,     0, "Heat CS High Temp Monitor Vantrel", "High Temp", 'A', 8},
    {154, 129, 7,  1, 42, 0,     0,     0, "Sounder Vantrel", "Sounder", 'A', 8},
    {155, 129, 7,  1, 86, 0,     0,     0, "Sounder Beacon Vantrel", "Sounder Beacon", 'A', 8},
    {160, 157, 2,  1, 29, 0,     0,     0, "Multi-sensor Vantrel", "Multi", 'A', 8},

    // Protocol 'U', range 6: Vore devices
    { 83,   1, 2,  1, 25, 0,     0,     0, "D100 Optical Detector", "Photo Sensor", 'U', 6},
    { 84,   2, 2,  1, 22, 0,     0,     0, "D200 Multi-Criteria Detector", "Multi-sensor", 'U', 6},
    { 85,   3, 2,  1, 44, 0,     0,     0, "R350 Standard Heat Detector", "Heat Sensor", 'U', 6},
    { 86,   8, 3,  1,  0, 0,     0,     0, "VUD100 Manual Call Point", "Call Point", 'U', 6},
    { 88,  13, 6,  1, 40, 0,     0,     0, "VOD100 / ZODO100 Supervised Output Module", "Supervised Output Module", 'U', 6},
    { 89,  11, 5,  1,  5, 0,     0,     0, "ROZ100 / DEVA100 Input Module", "Input Module", 'U', 6},
    { 90,  12, 7,  1,  6, 0,     0,     0, "ZEZ100 / VEVE100 Addressable Sounder", "Sounder", 'U', 6},
    { 91,  32, 2,  1, 25, 0,     0,     0, "DE100 Wireless Optical Detector", "W.Photo Sensor", 'U', 6},
    { 92,  33, 2,  1, 22, 0,     0,     0, "RA200 Wireless Multi-Criteria Detector", "W.Multi Sensor", 'U', 6},
    { 94,  37, 3,  1,  0, 0,     0,     0, "ZUDA100 Wireless Call Point", "W.Call Point", 'U', 6},
    { 95,  38, 5,  1, 35, 0,     0,     0, "RIRE100 Wireless Input Module", "W.Input Module", 'U', 6},
    { 96,  39, 6,  1, 40, 0,     0,     0, "DUZO100 Wireless Output Module", "W.Output Module", 'U', 6},
    { 97,  40, 7,  1, 46, 0,     0,     0, "DUDE100 Wireless Sounder", "W.Sounder", 'U', 6},
    { 98,  41, 5,  1, 50, 0,     0,     0, "RU2R100 Wireless Translator", "W.Translator", 'U', 6},
    {100,  10, 6,  1, 83, 0,     0,     0, "DEZ120 / VERO120 Relay Output Module", "Relay Output Module", 'U', 6},
    {101, 254, 7,  1,  7, 0,  0.22,     0, "VUV100 Platform Sounder", "Platform Sounder", 'U', 6},
    {107,  43, 2,  1, 44, 0,     0,     0, "DA350 Wireless Heat Detector", "W.Heat Sensor", 'U', 6},
    {109,   5, 2,  1, 44, 0,     0,     0, "R350 High Temperature Detector", "Heat Sensor", 'U', 6},
    {146,  14, 7,  1, 72, 0,  0.15,     3, "RAVA100 Loop Beacon", "Beacon", 'U', 6},
    {147,  15, 7,  1, 86, 0,  0.15,     3, "ZEZ100 Sounder Beacon", "Sounder Beacon", 'U', 6},
    {148,  16, 5,  3,  3, 0,     6,    19, "RUZA100 Zone Monitor", "Zone", 'U', 6},
    {149,  17, 7,  1, 41, 0,  0.15,     3, "ZID100 Remote Indicator", "Beacon", 'U', 6},
};

// Follows the table by itself; an assertion further down holds it to a written figure.
constexpr std::size_t cRowCount = std::size(cCatalogue);
// One more than the highest type, because types count from 0 and MaxDeviceType itself needs a
// slot.
constexpr int32_t cTypeCount = MaxDeviceType + 1;

// Used during compilation on the literals of the tables. An empty text passes, which the blank
// slots of the name tables rely on.
constexpr bool IsPlainAscii(const char *Text)
{
    // The cast matters where plain char is signed: a byte such as 0xE9 would be negative there,
    // compare as less than 0x7F and go unnoticed.
    for (; *Text != '\0'; ++Text)
        if (static_cast<unsigned char>(*Text) > 0x7F)
            return false;
    return true;
}

// Row of each device type in cCatalogue, -1 for a type without a device.
constexpr std::array<int16_t, cTypeCount> BuildRowOfType()
{
    std::array<int16_t, cTypeCount> rowOfType{};
    // The mark for a gap is -1 and not 0, because 0 is a real position: type 0 sits in the very
    // first row.
    rowOfType.fill(-1);
    // Were a type listed twice, the later row would silently take the slot here, which is why
    // EveryTypeInRangeOnce looks for duplicates separately. The row count of 157 fits easily in
    // int16_t.
    for (std::size_t row = 0; row < cRowCount; ++row)
        rowOfType[static_cast<std::size_t>(cCatalogue[row].Type)] = static_cast<int16_t>(row);
    return rowOfType;
}

// Worked out by the compiler, so there is no start-up order to mind and finding a row takes one
// array read. Rows can be moved within the catalogue without touching this index.
constexpr std::array<int16_t, cTypeCount> cRowOfType = BuildRowOfType();

// Checks the two conditions the index depends on: each type fits in the array, and no two rows
// compete for the same slot.
constexpr bool EveryTypeInRangeOnce()
{
    std::array<bool, cTypeCount> seen{};
    for (const RCatalogueRow &row : cCatalogue)
    {
        // The range tests must stand first, because the last one indexes `seen`: a type of -1 ends
        // the check before it could read outside the array.
        if (row.Type < 0 || row.Type > MaxDeviceType || seen[static_cast<std::size_t>(row.Type)])
            return false;
        seen[static_cast<std::size_t>(row.Type)] = true;
    }
    return true;
}

// Counts rows for the assertion on the split between protocols; an unknown letter simply gives 0.
constexpr int32_t RowsOfProtocol(char Protocol)
{
    int32_t count = 0;
    for (const RCatalogueRow &row : cCatalogue)
        if (row.Protocol == Protocol)
            ++count;
    return count;
}

// Covers both name columns of the catalogue. GetDeviceTemplate decodes them with fromLatin1, which
// gives back exactly the same characters for 7-bit text.
constexpr bool EveryNameAscii()
{
    for (const RCatalogueRow &row : cCatalogue)
        if (!IsPlainAscii(row.LongName) || !IsPlainAscii(row.ShortName))
            return false;
    return true;
}

// While this holds, each catalogue row can be reached through cRowOfType, as none is hidden behind
// a later row of the same type.
static_assert(EveryTypeInRangeOnce(), "a device type is out of range or listed twice");
// Adding or removing a device means changing this figure and the matching protocol count below. A
// row lost by accident during editing thus stops the build.
static_assert(cRowCount == 157, "the catalogue holds 157 device rows");
// The three counts, 76, 59 and 22, add up to the 157 rows of the whole table, so a row with any
// other protocol letter would break one of these assertions.
static_assert(RowsOfProtocol('A') == 76 && RowsOfProtocol('H') == 59 && RowsOfProtocol('U') == 22,
              "rows per loop protocol");
// The names are 7-bit ASCII, so turning them into QString involves no code page.
static_assert(EveryNameAscii(), "catalogue names must be plain ASCII");

// Finds the row of a type, or nullptr both for a number out of range and for a gap in the
// numbering. Type 27 gives row 59, the first after the 59 'H' rows; type 32 is in range but its
// slot holds -1. The pointer leads into the constant table, so the caller has nothing to free.
const RCatalogueRow *CatalogueRow(int32_t DeviceType)
{
    // Callers may pass any number, so this test has to come before the array read.
    if (DeviceType < 0 || DeviceType > MaxDeviceType)
        return nullptr;
    const int16_t row = cRowOfType[static_cast<std::size_t>(DeviceType)];
    return row < 0 ? nullptr : &cCatalogue[row];
}

// Takes the array by reference so that its length is deduced. This also lets CanMountOnBase pass a
// braced list of types directly, without naming an array for it.
template <std::size_t N>
constexpr bool Contains(const int32_t (&Values)[N], int32_t Value)
{
    return std::find(std::begin(Values), std::end(Values), Value) != std::end(Values);
}

// Builds a fresh list from the first Count texts of a table; without a Count the whole table is
// taken.
template <std::size_t N>
QStringList ToStringList(const char *const (&Texts)[N], std::size_t Count = N)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(std::min(Count, N)));
    // The second test holds the loop inside the table when Count is larger than N, matching the
    // min in the reserve above.
    for (std::size_t i = 0; i < Count && i < N; ++i)
        list.append(QString::fromLatin1(Texts[i]));
    return list;
}

// The same ASCII check for tables that are plain arrays of texts, as opposed to the rows with
// several columns that EveryNameAscii and OperatorNamesAscii walk.
template <std::size_t N>
constexpr bool EveryTextAscii(const char *const (&Texts)[N])
{
    for (const char *text : Texts)
        if (!IsPlainAscii(text))
            return false;
    return true;
}

// Sets Name to Texts[Value], or returns false when Value has no entry.
template <std::size_t N>
bool NameFromTable(const char *const (&Texts)[N], int32_t Value, QString &Name)
{
    // On failure Name keeps what it held. Each caller then decides what an unknown value shows:
    // some clear the text, others leave the caller's own text in place.
    if (Value < 0 || static_cast<std::size_t>(Value) >= N)
        return false;
    // A blank entry still counts as found: input function 11 sets Name to an empty text and the
    // result is true.
    Name = QString::fromLatin1(Texts[Value]);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Name tables
// ---------------------------------------------------------------------------------------------

constexpr const char *cDeviceKindNames[] = {
    "None", "Common", "Sensor", "Call Point", "Base", "Input", "Output", "Sounder",
};

// The position is the action number, so entries may be added at the end but not inserted or
// reordered. The assertions below tie three positions to their named constants.
constexpr const char *cInputActionNames[] = {
    "<None>",         // 0
    "Fire",           // 1
    "Fault",          // 2
    "Pre Alarm",      // 3
    "Tech Alarm",     // 4
    "Evacuate",       // 5
    "Alert",          // 6
    "Security",       // 7
    "Silence",        // 8
    "Reset",          // 9
    "Transparent",    // 10
    "Disablement",    // 11
    "Test Mode",      // 12
    "Manual Release", // 13
    "Solonoid Test",  // 14
    "Release",        // 15
    "Reset Release",  // 16
    "Abort",          // 17
};
// Fails the build if the constant and the table drift apart, for example after an entry is
// inserted ahead of this one. The comparison is by text, so rewording the entry needs a change
// here as well.
static_assert(std::string_view(cInputActionNames[InputActionTransparent]) == "Transparent");
static_assert(std::string_view(cInputActionNames[InputActionDisablement]) == "Disablement");
static_assert(std::string_view(cInputActionNames[InputActionTestMode]) == "Test Mode");

// The blanks at 11 and 15 hold their places so that later functions keep their numbers. Texts
// repeat, "Evac" standing at both 13 and 17, so a name cannot be turned back into a function
// number.
constexpr const char *cInputFunctionNames[] = {
    "Fault Input",              // 0
    "Reset Input (RES)",        // 1
    "Intermittent Input (INT)", // 2
    "Continuous Input (CNT)",   // 3
    "Ack. Alarm Input (SIL)",   // 4
    "Input 1 (PR1)",            // 5
    "Input 2 (PR2)",            // 6
    "Input 3 (PR3)",            // 7
    "Function 1",               // 8
    "Function 2",               // 9
    "Reset",                    // 10
    "",                         // 11
    "Re Sound",                 // 12
    "Evac",                     // 13
    "Alert",                    // 14
    "",                         // 15
    "Pre Alarm",                // 16
    "Evac",                     // 17
};

// Positions are the sensor modes. "Heat" at 2 has to agree with cSensorModeHeat, which switches
// the multi-sensors to their heat limits.
constexpr const char *cSensorModeNames[] = {"Multi", "Photo", "Heat"};

// The position is the filter number, and 0 is the filter that lets any device through by its
// wording.
constexpr const char *cDeviceFilterNames[] = {
    "(Any Device)",                     // 0
    "Call Points Only",                 // 1
    "Smoke Sensors Only",               // 2
    "Heat Sensors Only",                // 3
    "Multi Sensors Only",               // 4
    "Loop Device Switched Inputs Only", // 5
    "I/O Channel Inputs Only",          // 6
    "Local Panel I/O Inputs Only",      // 7
    "Global",                           // 8
};

// Indexed by ring mode from 0; GetRingModeText gives an empty text for numbers past 3.
constexpr const char *cRingModeNames[] = {"Common", "Zonal", "Two Stage", "Hotel Mode"};

// The blank first entry makes mode 0 show as nothing and puts the three real modes at 1 to 3.
constexpr const char *cOutputModeNames[] = {"", "Intermittent", "Continuous", "March"};
// These three assertions bind the positions to the mode functions, so renumbering a mode without
// moving its text does not compile.
static_assert(std::string_view(cOutputModeNames[OutputModeIntermittent()]) == "Intermittent");
static_assert(std::string_view(cOutputModeNames[OutputModeContinuous()]) == "Continuous");
static_assert(std::string_view(cOutputModeNames[OutputModeMarch()]) == "March");

// An entry operator's words in the two kinds of window that show them, side by side.
struct ROperatorNames
{
    // The codes have gaps, 1, 2, 4, 8, 16 and 48, so the table is searched by this value and
    // cannot be indexed by it.
    int32_t Code;
    // Blank for 16 and 48, which means the wizards and the report show no word for them while the
    // list beside the tree does.
    const char *Entry;  // the wizards and the report
    const char *List;   // the list beside the tree
};
constexpr ROperatorNames cOperatorNames[] = {
    {1, "AND", "AND"},
    {2, "OR", "OR"},
    {4, "Coincidence", "Coincidence"},
    {8, "NOT", "NOT"},
    {16, "", "Coincidence by device"},
    {48, "", "Coincidence by device"},
};

// Separate from EveryTextAscii because each row here carries two texts next to its code.
constexpr bool OperatorNamesAscii()
{
    for (const ROperatorNames &row : cOperatorNames)
        if (!IsPlainAscii(row.Entry) || !IsPlainAscii(row.List))
            return false;
    return true;
}

// Looks for an exact code and does not take it apart into bits: 48 finds its own row, while 3
// finds none even though 1 and 2 both exist. An unset operator of -1 gives nullptr too.
const ROperatorNames *FindOperator(int32_t Operator)
{
    for (const ROperatorNames &row : cOperatorNames)
        if (row.Code == Operator)
            return &row;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tone and volume lists
// ---------------------------------------------------------------------------------------------

// The tones of 'U' panels, offered while that loop protocol is in use.
constexpr const char *cProtocolUTones[] = {"800/970Hz", "970Hz Continuous", "970Hz Intermittent"};

// The short list is the first cShortToneCount of these.
constexpr std::size_t cShortToneCount = 7;
// Each text starts with its own number, one more than its position. The short list is cut from the
// front, so the order of the first seven entries decides what it offers.
constexpr const char *cTones[] = {
    "1. 952Hz/628Hz @ 2Hz",
    "2. 925Hz Continuous",
    "3. 628Hz Continuous",
    "4. French 554Hz 100ms / 440Hz 400ms",
    "5. Swedish 660Hz 150ms On 150ms Off",
    "6. 925Hz 150ms On 600ms Off",
    "7. 670Hz 250ms / 845Hz 375ms",
    "8. Whoop 500Hz-1200Hz 3000ms/Off 500ms",
    "9. 1200Hz 500ms / 500Hz 500ms",
    "10. 970Hz 500ms / Off 500ms",
    "11. Sweep 800Hz-970Hz over 140ms (7Hz)",
    "12. Sweep 800Hz-970Hz over 1000ms (1Hz)",
    "13. Sweep 800Hz-970Hz over 20ms (50Hz)",
    "14. Sweep 2400Hz-2850Hz over 140ms (7Hz)",
    "15. Sweep 2400Hz-2850Hz over 1000ms (1Hz)",
    "16. Sweep 300Hz-1200Hz over 1000ms (1Hz)",
    "17. ISO8201 970Hz 500ms",
    "18. ISO8201 2850Hz 500ms",
    "19. 800Hz 250ms / 970Hz 250ms",
    "20. 2850Hz Continuous",
    "21. 2400Hz 250ms / 2850Hz 250ms",
    "22. 800Hz 500ms / 970Hz 500ms",
    "23. 2850Hz 500ms / Off 500ms",
    "24. 925Hz 250ms / Off 1000ms",
    "25. 970Hz Continuous",
    "26. 660Hz 1800ms / Off 1800ms",
    "27. 660Hz 6500ms / Off 13000ms",
    "28. 660Hz Continuous",
    "29. 554Hz 500ms / 440Hz 500ms",
    "30. 660Hz 500ms / Off 500ms",
    "31. 2850Hz 150ms / Off 100ms",
    "32. Sweep 2400Hz-2850Hz over 20ms (50Hz)",
    "33. Sweep 800Hz-970Hz over 500ms (2Hz)",
    "34. 988Hz 250ms / 645Hz 250ms",
    "35. 510Hz 250ms / 610Hz 250ms",
    "36. Sweep 800Hz-970Hz over 110ms (9Hz)",
    "37. Sweep 800Hz-970Hz over 330ms (3Hz)",
    "38. 845Hz Continuous",
    "39. 970Hz 1000ms / Off 1000ms",
    "40. 800Hz 150ms / 970Hz 150ms",
    "41. Sweep 2400Hz-2850Hz over 110ms (9Hz)",
    "42. Sweep 2400Hz-2850Hz over 330ms (3Hz)",
    "43. 2850Hz 1000ms / Off 1000ms",
    "44. 2400Hz 150ms / 2850Hz 150ms",
    "45. (German) Whoop 1200Hz-500Hz 1000ms / Off 10ms",
    "46. 440Hz 600ms / Off 600ms",
    "47. Whoop 500Hz-1200Hz 3750ms / Off 250ms",
    "48. ISO8201 925Hz, 628Hz 250ms / Off 500ms",
    "49. ISO8201 Sweep 300Hz-1200Hz 500ms / Off 500ms",
    "50. ISO8201 Sweep 1200Hz-300Hz 500ms / Off 500ms",
    "51. Whoop 500Hz-1200Hz 3500ms/500ms",
};

// The single tones of 'A' panels. Tones 1 to 15 are primaries, 16 to 30 their secondaries.
constexpr const char *cSingleTones[] = {
    "Tone:1. Rurevu Evacuation Tone (550Hz/0.5s, 825Hz/0.5s)",
    "Tone:2. Alternating (Maviro * Fulleon)(925Hz/0.25s, 626Hz/0.25s)",
    "Tone:3. Meduim Sweep (800Hz to 970Hz at 1Hz)",
    "Tone:4. Fast Sweep (2500Hz-2850Hz/9Hz)",
    "Tone:5. Dutch Slow Whoop (sweep) (500Hz-1200Hz for 3.5s, 0.5s off)",
    "Tone:6. DIN Tone (sweep) (1200Hz-500Hz for 1s)",
    "Tone:7. Swedish Fire Tone (660Hz, 150ms On/Off)",
    "Tone:8. Aus (fast rise sweep) (3x(500Hz-1200Hz/0.5s),0.5s Off)",
    "Tone:9. NZ (slow rise sweep) (500Hz-1200Hz for 3.75s, 0.25s off)",
    "Tone:10. US Temporal LF (ISO 8201) (3x(970Hz 0.5s On/Off),1s Off)",
    "Tone:11. US Temporal HF (ISO 8201) (3x(2850Hz 0.5s On/Off),1s Off)",
    "Tone:12. Simulated Bell (Continuous)",
    "Tone:13. Emergency Warning Siren",
    "Tone:14. Evacuation Tone (970Hz Continuous)",
    "Tone:15. Rurevu Evacuation Tone (550Hz/0.5s, 825Hz/0.5s)",
    "Tone:16. Rurevu Alert Tone (1s Off, 1s 825Hz)",
    "Tone:17. Continuous (Maviro & Fulleon) 925Hz",
    "Tone:18. Continuous (970Hz)",
    "Tone:19. Continuous (2850Hz)",
    "Tone:20. Continuous (825Hz)",
    "Tone:21. Continuous (825Hz)",
    "Tone:22. Swedish all clear signal - Continuous (660Hz)",
    "Tone:23. Aus Alert Tone (420Hz,0.625s On/Off)",
    "Tone:24. NZ Alert Tone (420Hz,0.625s On/Off)",
    "Tone:25. Continuous (970Hz)",
    "Tone:26. Continuous (2850Hz)",
    "Tone:27. Simulated Bell Intermittent (1s off, 1s on",
    "Tone:28. Emergency Warning All Clear",
    "Tone:29. Alert Tone (Silence for 1s, 970Hz for 1s)",
    "Tone:30. Rurevu Alert Tone (1s Off, 1s 825Hz)",
};
// Also the distance from a primary to its secondary: primary 1 goes with tone 16 and primary 15
// with tone 30.
constexpr int32_t cTonePairCount = 15;
// Guarantees that each number GetTonePairList can print, up to 15 + 15 = 30, has an entry in the
// single-tone list.
static_assert(std::size(cSingleTones) == 2 * static_cast<std::size_t>(cTonePairCount));

// Unlike the short tone list this is not the front part of the full one: 74, 82, 86 and 92 appear
// here only, so it needs a table of its own.
constexpr const char *cShortVolumes[] = {"60", "70", "74", "78", "82", "86", "92"};
// Each of these volumes has a row in cSounderVolumes with figures for types 112, 113, 129 and 130.
// The column for types 6 and 7 has no figure at 50, 55, 60, 80 and 90.
constexpr const char *cFullVolumes[] = {"50", "55", "60", "70", "78", "80", "85", "88", "90", "93", "94", "95", "98"};

// Extends the ASCII check to the name and tone tables that are decoded with fromLatin1. A new
// table of this sort should be added to the list to be checked as well.
static_assert(EveryTextAscii(cDeviceKindNames) && EveryTextAscii(cInputActionNames) &&
              EveryTextAscii(cInputFunctionNames) && EveryTextAscii(cSensorModeNames) &&
              EveryTextAscii(cDeviceFilterNames) && EveryTextAscii(cProtocolUTones) &&
              EveryTextAscii(cTones) && EveryTextAscii(cSingleTones) && EveryTextAscii(cRingModeNames) &&
              EveryTextAscii(cOutputModeNames) && OperatorNamesAscii());

// ---------------------------------------------------------------------------------------------
// Device rules
// ---------------------------------------------------------------------------------------------

constexpr int32_t cAuxPoweredSounder = 71;
// CanMountOnBase has a case for each of these seven types. A type added here without a case there
// would count as a base sounder on which nothing can be mounted.
constexpr int32_t cBaseSounderTypes[] = {7, cAuxPoweredSounder, 74, 78, 101, 112, 113};
// Types 14 and 167 are multi-sensors on 'H'; the other six are the sensors of range 1 on 'A'.
constexpr int32_t cSensorModeTypes[] = {14, 28, 29, 30, 31, 63, 164, 167};

// Adjustable sensitivity, in the units the user sees.
struct RSensitivityLimits
{
    // Lower and Upper share one unit within a pair, but the unit differs from pair to pair, so
    // limits of different types cannot be compared.
    double Lower;
    double Upper;
};
// GetSensitivityLimit tests the protocol before it looks at any table, so a row for an 'A' type in
// cSensitivityLimits would have no effect.
constexpr RSensitivityLimits cProtocolALimits = {25.0, 70.0};  // every type of protocol 'A'
// The answer for a type without adjustable sensitivity: both limits are 0, which leaves no span to
// adjust in.
constexpr RSensitivityLimits cNoLimits = {0.0, 0.0};
// The multi-sensors read in heat units while in heat mode.
constexpr int32_t cMultiSensorTypes[] = {14, 167};
// Position of "Heat" in cSensorModeNames; the two must change together.
constexpr int32_t cSensorModeHeat = 2;
constexpr RSensitivityLimits cMultiSensorHeatLimits = {0.0, 88.0};
// Used for modes other than heat, including numbers that have no name in cSensorModeNames.
constexpr RSensitivityLimits cMultiSensorLimits = {1.0, 5.0};
// The other sensors with an adjustable sensitivity.
struct RSensitivityRow
{
    int32_t Type;
    RSensitivityLimits Limits;
};
// Holds types outside protocol 'A' whose limits do not depend on a mode. Types 14 and 167 are left
// out because GetSensitivityLimit picks their pair by mode before it would come to this table.
constexpr RSensitivityRow cSensitivityLimits[] = {
    { 11, {1.0, 5.0}},
    { 22, {1.0, 5.0}},
    {125, {1.0, 5.0}},
    {168, {1.0, 5.0}},
    { 12, {0.0, 88.0}},
    { 23, {0.0, 88.0}},
    { 80, {0.0, 88.0}},
    { 13, {0.1, 0.45}},
    { 24, {0.1, 0.45}},
    { 85, {0.0, 1.0}},
    {135, {0.5, 3.8}},
};

// Alarm current in mA of the volume-set sounders by volume in dB; cNoEntry keeps the
// catalogue's figure.
constexpr double cNoEntry = -1.0;
// One volume with a figure for each sounder family. SounderVolumeColumn picks the column as a
// pointer to member, so a single loop serves the three of them.
struct RSounderVolumeRow
{
    // Matched exactly, with no rounding and no interpolation between neighbouring rows.
    int32_t Volume;
    double KMVBS;   // types 6 and 7
    double VQDBS;   // types 112 and 129
    double VQDBSB;  // types 113 and 130
};
// The families do not share the same steps: 81, 91 and 100 have figures only for types 6 and 7,
// while 50, 55, 60, 80 and 90 have them only for the other two columns. Figures need not rise with
// the volume, as the 8.0 at 100 shows.
constexpr RSounderVolumeRow cSounderVolumes[] = {
    { 50, cNoEntry, 0.8,      5.3},
    { 55, cNoEntry, 0.8,      5.3},
    { 60, cNoEntry, 0.8,      5.3},
    { 70, 0.8,      0.8,      5.3},
    { 78, 1.5,      1.5,      6.0},
    { 80, cNoEntry, 2.0,      6.5},
    { 81, 2.0,      cNoEntry, cNoEntry},
    { 85, 3.0,      3.0,      7.5},
    { 88, 4.5,      4.5,      9.0},
    { 90, cNoEntry, 6.5,      11.0},
    { 91, 6.5,      cNoEntry, cNoEntry},
    { 93, 8.0,      8.0,      12.5},
    { 94, 10.0,     10.0,     14.5},
    { 95, 11.0,     11.0,     15.5},
    { 98, 16.2,     16.0,     20.5},
    {100, 8.0,      cNoEntry, cNoEntry},
};

// The column of cSounderVolumes that holds the type's current, or nullptr.
double RSounderVolumeRow::*SounderVolumeColumn(int32_t DeviceType)
{
    // Wall and base versions of a sounder share a column, hence two types to each case. The
    // nullptr tells SounderCurrent to try its other rules.
    switch (DeviceType)
    {
    case 6:
    case 7:
        return &RSounderVolumeRow::KMVBS;
    case 112:
    case 129:
        return &RSounderVolumeRow::VQDBS;
    case 113:
    case 130:
        return &RSounderVolumeRow::VQDBSB;
    default:
        return nullptr;
    }
}

constexpr int32_t cRA95BaseSounder = 52;
// The limit itself is on the quiet side: 85 gives 3.0 mA and 86 gives 8.0 mA.
constexpr int32_t cRA95LoudAbove = 85;  // dB
constexpr double cRA95LoudCurrent = 8.0;
// Also the result for volume 0, since the default volume is not applied to this type.
constexpr double cRA95QuietCurrent = 3.0;

constexpr int32_t cDodedazivSounderBeacon = 116;
// For this type the volume argument is compared with settings 0 to 7 and not with decibels. Here 0
// is a setting like the others and does not call for the default volume.
constexpr int32_t cDodedazivLowestSetting = 0;
constexpr int32_t cDodedazivHighestSetting = 7;
// The same figure holds for the eight settings; a value outside them leaves the catalogue's 3 mA
// in place.
constexpr double cDodedazivSettingCurrent = 0.8;

} // namespace

// ---------------------------------------------------------------------------------------------

void GetDeviceTemplate(int32_t DeviceType, RDeviceTemplateV2 &Template)
{
    // Resetting first wipes whatever the caller's template held, so a type without a device gives
    // the empty entry and not leftovers of an earlier lookup.
    Template = RDeviceTemplateV2{};
    const RCatalogueRow *row = CatalogueRow(DeviceType);
    if (row == nullptr)
        return;
    Template.Code = row->Code;
    Template.Kind = row->Kind;
    // The catalogue's range goes out under the name Family, the field CanMountOnBase tests.
    Template.Family = row->Range;
    Template.LongName = QString::fromLatin1(row->LongName);
    Template.ShortName = QString::fromLatin1(row->ShortName);
    Template.SubAddressCount = row->Points;
    Template.Protocol = row->Protocol;
    // Copied as a number: 1 marks a type that is kept out of the lists yet still has a full entry
    // here.
    Template.USAOnly = row->NotOffered;
    Template.ImageIndex = row->Image;
    Template.QuiescentCurrent = row->Iq;
    Template.AlarmCurrent = row->Ia;
}

// Tells a real device from a gap, which a caller cannot easily read off the empty entry of
// GetDeviceTemplate.
bool IsCatalogueDeviceType(int32_t DeviceType)
{
    return CatalogueRow(DeviceType) != nullptr;
}

// Goes from a panel's code back to a device type, the reverse of the catalogue. Code 136 on 'H'
// gives type 11, as 22 and 125 share the code but have higher numbers. The higher types can
// therefore not be told apart from the lowest by code alone.
int32_t DeviceTypeFromPanelCode(int32_t Code, char Protocol)
{
    // Panels report these two devices by codes the catalogue gives to other types.
    if (Code == 253 && Protocol == 'A')
        return 64;
    // On 'U' the code 8 is an ordinary catalogue code, so it falls through to the search and finds
    // type 86.
    if (Code == 8 && (Protocol == 'A' || Protocol == 'H'))
        return 74;
    // Several types share a code; the rows are searched in type order so the lowest type wins.
    for (int32_t type = 0; type <= MaxDeviceType; ++type)
    {
        // Going through CatalogueRow gives type order, which the table itself does not have: type
        // 169 stands before type 150 there. Numbers without a device give nullptr and are passed
        // over.
        const RCatalogueRow *row = CatalogueRow(type);
        if (row != nullptr && row->Code == Code && row->Protocol == Protocol)
            return type;
    }
    // -1 cannot be mistaken for a device, since 0 is a valid type.
    return -1;
}

// An unknown kind clears Name, so no text from an earlier call stays on show.
void GetDeviceKindName(int32_t Kind, QString &Name)
{
    if (!NameFromTable(cDeviceKindNames, Kind, Name))
        Name.clear();
}

// An unknown action leaves Name untouched, unlike GetInputFunctionName. Callers have to put a
// fallback text in Name beforehand, or they keep the previous one.
void GetInputActionName(int32_t Action, QString &Name)
{
    NameFromTable(cInputActionNames, Action, Name);
}

// Unknown numbers and the blank slots 11 and 15 both end in an empty Name, so the result does not
// tell one from the other.
void GetInputFunctionName(int32_t Function, QString &Name)
{
    if (!NameFromTable(cInputFunctionNames, Function, Name))
        Name.clear();
}

// With Numbered set, any number is accepted and mode 7 becomes "Mode 7". Otherwise only modes 0 to
// 2 have a name, and for others Name keeps the caller's text.
void GetSensorModeName(int32_t Mode, bool Numbered, QString &Name)
{
    if (Numbered)
        Name = QStringLiteral("Mode ") + QString::number(Mode);
    else
        NameFromTable(cSensorModeNames, Mode, Name);
}

// Clears Name for a filter outside 0 to 8, so a stale filter name is not shown.
void GetDeviceFilterName(int32_t Filter, QString &Name)
{
    if (!NameFromTable(cDeviceFilterNames, Filter, Name))
        Name.clear();
}

// Name starts out empty and the lookup does not touch it on failure, so an unknown mode gives an
// empty text.
QString GetRingModeText(int32_t Mode)
{
    QString Name;
    NameFromTable(cRingModeNames, Mode, Name);
    return Name;
}

// Mode 0 and an unknown mode both come back empty; a caller that must tell them apart has to look
// at the number.
QString GetOutputModeName(int32_t Mode)
{
    QString Name;
    NameFromTable(cOutputModeNames, Mode, Name);
    return Name;
}

// The wording for the wizards and the report. The result is empty for codes not in the table and
// also for 16 and 48, whose Entry text is blank.
QString GetLogicName(int32_t Operator)
{
    const ROperatorNames *row = FindOperator(Operator);
    return row ? QString::fromLatin1(row->Entry) : QString();
}

// The wording for the list beside the tree, where 16 and 48 read "Coincidence by device". A code
// not in the table leaves Text as the caller set it.
void LogicText(int32_t Operator, QString &Text)
{
    if (const ROperatorNames *row = FindOperator(Operator))
        Text = QString::fromLatin1(row->List);
}

QStringList GetToneList(bool ShortList)
{
    // Protocol 'U' goes first and ShortList is then ignored: its three tones are returned either
    // way. The flag is read on each call, so a list fetched earlier does not follow a later
    // change.
    if (gProtocolUEnabled)
        return ToStringList(cProtocolUTones);
    // The short list holds tones 1 to 7, the full one tones 1 to 51, and a tone has the same
    // position in both.
    return ShortList ? ToStringList(cTones, cShortToneCount) : ToStringList(cTones);
}

// Offers either the 30 tones one by one or the 15 fixed pairs. Position 0 means tone 1 in the
// first case and the pair of tones 1 and 16 in the second, so a stored position needs to be read
// with the same flag.
QStringList GetTonePairList(bool SingleTones)
{
    if (SingleTones)
        return ToStringList(cSingleTones);
    QStringList pairs;
    pairs.reserve(cTonePairCount);
    for (int32_t primary = 1; primary <= cTonePairCount; ++primary)
    {
        // Two blanks after a one-digit primary keep the dashes of the list in one column.
        const QString gap = primary < 10 ? QStringLiteral("  ") : QStringLiteral(" ");
        // The first entry reads Tone 1 with Tone 16, the last Tone 15 with Tone 30. Each arg call
        // fills the placeholder of its own piece before the pieces are joined.
        pairs.append(QStringLiteral("(Primary = Tone %1)").arg(primary) + gap +
                     QStringLiteral("----- (Secondary = Tone %1)").arg(primary + cTonePairCount));
    }
    return pairs;
}

// Returns volumes as text, without a unit. As the two lists differ in content, a position in one
// does not point to the same volume in the other.
QStringList GetVolumeList(bool ShortList)
{
    return ShortList ? ToStringList(cShortVolumes) : ToStringList(cFullVolumes);
}

bool IsInputKind(int32_t Kind)
{
    // A range test that depends on the numeric order of the kinds. In cDeviceKindNames the span
    // from Sensor to Input also takes in Call Point and Base, while Common lies before it and
    // Output and Sounder after it.
    return Kind >= DeviceKindSensor && Kind <= DeviceKindInput;
}

// Goes by a fixed list and not by kind, because wall sounders such as type 6 have the same kind as
// base sounders.
bool IsBaseSounderType(int32_t DeviceType)
{
    return Contains(cBaseSounderTypes, DeviceType);
}

bool IsRadioDeviceType(int32_t DeviceType)
{
    // The devices in these two spans are of protocol 'U'. The numbers 93, 106 and 108 fall inside
    // as well and give true although they have no device; the wireless types of ranges 7 and 8 lie
    // outside.
    return (DeviceType >= 91 && DeviceType <= 98) || (DeviceType >= 106 && DeviceType <= 108);
}

// Lets a caller leave out type 71 while the other six base sounders are judged as usual.
bool IsBaseSounderTypeEx(int32_t DeviceType, bool ExcludeAuxSounder)
{
    if (ExcludeAuxSounder && DeviceType == cAuxPoweredSounder)
        return false;
    return IsBaseSounderType(DeviceType);
}

// Decides by base type first, then by what the device is. Sensor kind and range come from the
// catalogue, while exceptions are listed by type number.
bool CanMountOnBase(int32_t BaseType, int32_t DeviceType)
{
    RDeviceTemplateV2 device;
    GetDeviceTemplate(DeviceType, device);
    const bool sensor = device.Kind == DeviceKindSensor;
    switch (BaseType)
    {
    case 7:
    case 112:
    // Types 76 and 81 are catalogued as sounder and output, not as sensors, so they have to be
    // named to be let through.
    case 113:
        // The aspirating detector (125) is catalogued as a sensor but cannot sit on a base.
        return DeviceType != 125 && (sensor || DeviceType == 76 || DeviceType == 81);
    case cAuxPoweredSounder:
        // Any sensor except the duct sensor, type 17.
        return sensor && DeviceType != 17;
    case 74:
        // Range 1 sensors pass as a group, but range 2 is listed type by type: its beam detector
        // 38 is a sensor and stays out, while beacon 77 is not a sensor and is let in.
        return (sensor && device.Family == 1) || Contains({34, 35, 36, 37, 39, 77}, DeviceType);
    case 78:
        // In the catalogue this comes down to types 65, 66 and 67.
        return sensor && device.Family == 4;
    case 101:
        // The wired 'U' detectors; the wireless ones, 91, 92 and 107, are not accepted.
        return Contains({83, 84, 85, 109}, DeviceType);
    default:
        return false;
    }
}

// Depends on the type alone and does not say which modes it has.
bool HasSensorModes(int32_t DeviceType)
{
    return Contains(cSensorModeTypes, DeviceType);
}

// Returns one end of the range per call; callers wanting both ask twice with the same mode. The
// mode counts only for types 14 and 167: for type 14 the upper limit is 88 in mode 2 and 5 in mode
// 0.
double GetSensitivityLimit(int32_t DeviceType, bool Upper, int32_t SensorMode)
{
    RDeviceTemplateV2 device;
    GetDeviceTemplate(DeviceType, device);
    // Stays in force when no rule below matches, so an unknown type gives 0 for both ends.
    RSensitivityLimits limits = cNoLimits;
    if (device.Protocol == 'A')
        limits = cProtocolALimits;
    else if (Contains(cMultiSensorTypes, DeviceType))
        limits = SensorMode == cSensorModeHeat ? cMultiSensorHeatLimits : cMultiSensorLimits;
    else
        for (const RSensitivityRow &row : cSensitivityLimits)
            if (row.Type == DeviceType)
                limits = row.Limits;
    // For type 13, for example, this gives 0.45 with Upper set and 0.1 without.
    return Upper ? limits.Upper : limits.Lower;
}

// Fills Template like GetDeviceTemplate and then adjusts the alarm current to the volume. Type 6
// at volume 0 with a default of 85 ends up at 3.0 mA. DefaultVolume matters only for the types
// with a column in cSounderVolumes.
void SounderCurrent(int32_t DeviceType, int32_t Volume, int32_t DefaultVolume, RDeviceTemplateV2 &Template)
{
    // Must come first: it overwrites the whole template, and its catalogue current is what remains
    // when no rule below applies.
    GetDeviceTemplate(DeviceType, Template);
    // The pointer to member is null for types without a column, which sends them on to the two
    // special cases below.
    if (double RSounderVolumeRow::*column = SounderVolumeColumn(DeviceType))
    {
        // A sounder left at volume 0 sounds at the panel's default volume.
        const int32_t volume = Volume == 0 ? DefaultVolume : Volume;
        // A volume without a row, such as 74 from the short list, or one marked cNoEntry leaves
        // the catalogue current unchanged. Exact comparison with cNoEntry works because the table
        // holds that very constant.
        for (const RSounderVolumeRow &row : cSounderVolumes)
            if (row.Volume == volume && row.*column != cNoEntry)
                Template.AlarmCurrent = row.*column;
    }
    else if (DeviceType == cRA95BaseSounder)
        Template.AlarmCurrent = Volume > cRA95LoudAbove ? cRA95LoudCurrent : cRA95QuietCurrent;
    else if (DeviceType == cDodedazivSounderBeacon && Volume >= cDodedazivLowestSetting &&
             Volume <= cDodedazivHighestSetting)
        Template.AlarmCurrent = cDodedazivSettingCurrent;
}
