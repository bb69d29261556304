// The emulator's answers to the panel services: display, keys, event log, analogue values, LEDs
// and the time.
#include "tests/support/PanelEmulator.h"

namespace {
constexpr quint8 kAck = 0x01;
constexpr quint8 kNoAnswer = 0x00;
constexpr int kBlockAddresses = 20;  // addresses per analogue block
}  // namespace

void TEmuPanel::AddSensor(int loopIndex, int address, int code, int value, int zeroPoint, int firePoint, int zone)
{
    const int start = (address - 1) / kBlockAddresses * kBlockAddresses;
    QByteArray& block = AnalogueBlocks[{loopIndex, start}];
    for (int b : {code, address, value, zeroPoint, firePoint, zone >> 8, zone & 0xFF})
        block.append(char(quint8(b)));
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
        if (!r.Data.isEmpty())
            p.Keys.emplace_back(r.Cmd, quint8(r.Data[0]));
        cmd = r.Cmd;
        return true;
    case 0xFB:
        cmd = r.Cmd;
        data = p.EventCount.isEmpty() ? QByteArray::number(qulonglong(p.Events.size())) : p.EventCount;
        return true;
    case 0xFA: {
        // The index as the panel reads it: one byte, or two, high byte first.
        int index = -1;
        if (r.Data.size() == 1)
            index = quint8(r.Data[0]);
        else if (r.Data.size() == 2)
            index = quint8(r.Data[0]) << 8 | quint8(r.Data[1]);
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
