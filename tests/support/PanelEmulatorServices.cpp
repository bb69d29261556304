// The emulator's answers to the panel services: display, keys, event log, analogue values, LEDs
// and the time.
#include <algorithm>

#include "tests/support/PanelEmulator.h"

#include "model/unBaseConsts.h"

namespace {
constexpr quint8 kAck = 0x01;
constexpr quint8 kNoAnswer = 0x00;
constexpr int kBlockAddresses = 20;  // addresses per analogue block
}  // namespace

void TEmuPanel::AddSensor(int loopIndex, int address, int code, int value, int zeroPoint, int firePoint, int zone)
{
    // The block is keyed by the address before its first: addresses 1 to 20 give 0, 21 to 40 give
    // 20. A 0x3E request finds the block only when its second byte is exactly this start.
    const int start = (address - 1) / kBlockAddresses * kBlockAddresses;
    QByteArray& block = AnalogueBlocks[{loopIndex, start}];
    // Seven bytes a sensor, the zone high byte first; the other values keep only their low eight
    // bits. Entries are appended in call order, so adding an address twice leaves two entries.
    for (int b : {code, address, value, zeroPoint, firePoint, zone >> 8, zone & 0xFF})
        block.append(char(quint8(b)));
}

void TEmuPanel::FillServiceSample()
{
    const QByteArray name = "Panel " + QByteArray::number(Node);
    // Padding and truncating to exactly 40 characters keeps every later display line at its place.
    auto line = [](const QByteArray& text) { return text.leftJustified(40, ' ', true); };
    Display = line("  " + name + "         System Normal") + line("") + line("    12/03/2031  09:41") +
              char(0xFD) + line("") + char(0xFE) + line("Menu: press Enter") + char(0xFD);
    auto event = [&](const QByteArray& text, const QByteArray& kind, const QByteArray& address,
                     const QByteArray& location, const QByteArray& stamp) {
        QByteArray r(253, ' ');
        // Positions count from 1. As many bytes are replaced as are put in, so the record stays
        // 253 long and an empty text leaves the blanks.
        auto put = [&](int at, const QByteArray& t) { r.replace(at - 1, t.size(), t); };
        put(1, text);
        put(41, kind == " 0" ? "Fire" : "Fault");
        put(81, QByteArray::number(Node).rightJustified(2, ' '));
        put(83, kind);
        put(85, address);
        put(88, "00");
        put(90, " 0");
        put(92, "001");
        put(95, "255");
        put(98, kind == " 0" ? "Sounders" : "");
        put(113, location);
        // The time stamp moved one on after version 3.96.
        put(ProtocolVersion.toDouble() <= 3.96 ? 152 : 153, stamp);
        return r;
    };
    Events = {event("FIRE ALARM", " 0", "005", "Main Hall, East Door", "203103120915"),
              event("DEVICE REMOVED", " 0", "012", "Stores", "203103111402"),
              event("MAINS FAILURE", " 3", "000", "", "203103100730")};
    // Sensors of the loop protocol the panel reports ('A' unless set otherwise).
    const char letter = "AHU"[std::clamp(LoopProtocol, 0, 2)];
    std::vector<int> codes;
    for (int t = 0; t <= MaxDeviceType && codes.size() < 2; ++t) {
        RDeviceTemplateV2 tpl;
        GetDeviceTemplate(t, tpl);
        // The code has to fit the block's single byte and map back to this same type under the
        // panel's letter; otherwise it would be read as another device.
        if (tpl.Kind == DeviceKindSensor && tpl.Code > 0 && tpl.Code < 256 && DeviceTypeFromPanelCode(tpl.Code, letter) == t)
            codes.push_back(tpl.Code);
    }
    const int values[] = {21, 27, 35, 38, 24};
    // Addresses 1, 4, 7, 10 and 13 all fall in block 0, in zones 1, 1, 2, 2 and 3, with the codes
    // found taking turns.
    for (int i = 0; i < 5 && !codes.empty(); ++i)
        AddSensor(0, i * 3 + 1, codes[size_t(i) % codes.size()], values[i], 20, 25 + i * 4, 1 + i / 2);
    Leds = QByteArray::fromHex("4000000002");
    Leds[0] = char(0x40 | 0x08);  // Fire on, General Fault flashing
}

bool TPanelEmulator::serviceAnswer(TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data)
{
    switch (r.Cmd) {
    case 0xF9:
        cmd = r.Cmd;
        data = p.Display.isEmpty() ? QByteArray(1, char(0xFF)) : p.Display;
        return true;
    case 0xFD:
    case 0xFE:
        // A key request without data is still answered, but not recorded.
        if (!r.Data.isEmpty())
            p.Keys.emplace_back(r.Cmd, quint8(r.Data[0]));
        cmd = r.Cmd;
        return true;
    case 0xFB:
        cmd = r.Cmd;
        // The count goes out as decimal text, three events as "3"; EventCount lets a test report a
        // number that differs from the events held.
        data = p.EventCount.isEmpty() ? QByteArray::number(qulonglong(p.Events.size())) : p.EventCount;
        return true;
    case 0xFA: {
        // The index as the panel reads it: one byte, or two, high byte first.
        int index = -1;
        if (r.Data.size() == 1)
            index = quint8(r.Data[0]);
        else if (r.Data.size() == 2)
            index = quint8(r.Data[0]) << 8 | quint8(r.Data[1]);
        // An index out of range, or one of another length, is answered with command 0.
        cmd = kNoAnswer;
        if (index >= 0 && size_t(index) < p.Events.size()) {
            cmd = r.Cmd;
            data = p.Events[size_t(index)];
        }
        return true;
    }
    case 0x3E: {
        if (r.Data.size() < 2)
            return false;
        cmd = r.Cmd;
        const auto it = p.AnalogueBlocks.find({quint8(r.Data[0]), quint8(r.Data[1])});
        // An unknown block still answers with 0x3E, adding no data.
        if (it != p.AnalogueBlocks.end())
            data = it->second;
        return true;
    }
    case 0xF7:
        cmd = r.Cmd;
        data = p.Leds;
        return true;
    case 0x58:
        p.TimeSet = r.Data;
        cmd = kAck;
        // A shorter time is kept in TimeSet and acknowledged, but leaves the clock alone. Bytes 07
        // EF 03 0C 09 29 give 203103120941.
        if (r.Data.size() >= 6) {
            const int year = quint8(r.Data[0]) << 8 | quint8(r.Data[1]);
            p.Clock = QByteArray::number(year).rightJustified(4, '0');
            for (int i = 2; i < 6; ++i)
                p.Clock += QByteArray::number(quint8(r.Data[i])).rightJustified(2, '0');
        }
        return true;
    default: return false;
    }
}
