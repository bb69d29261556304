#pragma once
// Single-panel projects for the single-loop panel link: an empty one in a temporary folder, and a
// small one made through the model's own operations with one of each thing the lines carry (a
// sensor, a sounder, a base sounder on "H" loops or an attached base on "A" loops, a repeater, a
// panel point, an action and a disablement), in the "H" or "A" form and line protocol 1.8 or 1.9.
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/SinglePanelCodes.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

// The device types of the small project, by loop protocol.
struct TYorvSmallTypes {
    int Sensor;
    int Sounder;
    int Input;
};
inline constexpr TYorvSmallTypes kYorvTypesH{11, 6, 3};
inline constexpr TYorvSmallTypes kYorvTypesA{28, 49, 33};
// On "A" loops a sensor outside the first family as well, whose sensitivity goes in hundreds.
inline constexpr int kYorvOtherSensorA = 34;
inline constexpr int kYorvBaseSounderType = 7;
inline constexpr int kYorvAttachedBaseType = 74;
// A multi-sensor whose two mode words travel on its line ("H").
inline constexpr int kYorvModeWordSensorH = 168;
// The four-point I/O unit ("A") and its extended twin, which has two points and the same code.
inline constexpr int kYorvFourPointUnitA = 51;
inline constexpr int kYorvExtendedTwinA = 69;
// A relay module ("H"), whose two points are outputs to the lines.
inline constexpr int kYorvRelayModuleH = 20;

class TYorvProject {
public:
    TYorvProject()
    {
        SetProductMode(1);
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(Net.CreateProjectFiles(m_dir.filePath(QStringLiteral("Site.qzp")), QStringLiteral("site.yrv"), 0,
                                           QString()));
    }
    ~TYorvProject()
    {
        Net.CloseProject();
        SetProductMode(0);
    }

    TNetNode& Nodes() { return *Net.FNodes; }
    TDevice& Devices() { return *Net.FNodes->FLoops->FDevices; }
    TSubDevice& Subs() { return *Net.FNodes->FLoops->FDevices->FSubDevices; }

    // The record of sub-address `sub` of the device at `address` on the panel's loop, or -1.
    int PointRecNo(int address, int sub)
    {
        if (!Nodes().FLoops->FindFirstOfNode(0) || !Devices().FindAddress(Nodes().FLoops->FRecNo, address)
            || !Subs().FindSubAddress(Devices().FRecNo, sub))
            return -1;
        return Subs().FRecNo;
    }
    RSubDeviceRec& Point(int address, int sub)
    {
        EXPECT_GE(PointRecNo(address, sub), 0) << address << "." << sub;
        return Subs().FRecord;
    }

    // The small project; its sounder's volume and the base sounder's are 91 and 81 dB. With
    // `modeWordSensor`, an "H" project also holds a multi-sensor at 5 whose mode words travel on its
    // line, the first being 2, which gives its sensitivity in hundreds.
    void BuildSmall(char protocol, bool v19, bool modeWordSensor = false)
    {
        ASSERT_TRUE(Net.AddNode(QStringLiteral("Yorv"), QString(QChar::fromLatin1(protocol)), true, false));
        const int panel = Nodes().FRecNo;
        RNodeRec& r = Nodes().FRecord;
        r.NodeNumber = 1;
        r.LoopCount = 1;
        r.SinglePanelProtocol19() = v19 ? 1 : 0;
        r.PanelText = QStringLiteral("Main entrance");
        r.AccessCode3 = QStringLiteral("1234");
        r.IntrinsicallySafe = protocol == 'A' ? 1 : 0;
        r.ToneFire = 3;  // three minutes: "O30"
        r.DefaultTone = 1;
        for (auto& day : r.DayNightTimes) {
            day[0] = 7;
            day[1] = 0;
            day[2] = 19;
            day[3] = 30;
        }
        r.DayNightTimes[0][0] = 8;
        r.DayNightTimes[0][1] = 75;  // 8:75 goes out as 495
        r.DefaultRingMode = 1;
        r.DefaultVolume = 85;
        ASSERT_TRUE(Nodes().Post());
        ASSERT_TRUE(Nodes().FLoops->AppendRecord(uint16_t(panel), QStringLiteral("Loop"), TProtocolLetter(protocol),
                                                 TLoopNumber(0)));
        const int loop = Nodes().FLoops->FRecNo;

        TIOModule& modules = *Nodes().FIOModules;
        ASSERT_TRUE(modules.FindFirstOfNode(uint16_t(panel)));
        ASSERT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, 1));
        modules.FChannels->FRecord.RepeaterFitted = 1;
        modules.FChannels->FRecord.Location = QStringLiteral("Reception");
        ASSERT_TRUE(modules.FChannels->Post());
        TLocalIO& points = *Nodes().FLocalIO;
        ASSERT_TRUE(points.FindType(uint16_t(panel), 0));
        points.FRecord.Zone = 2;
        points.FRecord.Evacuatable = 1;
        points.FRecord.OutputDelayBypass = 1;
        points.FRecord.Location = QStringLiteral("Bell 1");
        ASSERT_TRUE(points.Post());
        const int bell = points.FRecNo;

        const TYorvSmallTypes types = protocol == 'A' ? kYorvTypesA : kYorvTypesH;
        auto add = [&](int type, int address, int zone, const QString& location) {
            EXPECT_TRUE(Nodes().AddDevice(TPanelRecNo{panel}, TLoopRecNo{loop}, TDeviceType{type}, address, zone,
                                          location));
            return Devices().FRecNo;
        };
        const int sensor = add(types.Sensor, 1, 3, QStringLiteral("Office"));
        add(types.Sounder, 2, 4, QStringLiteral("Stairs"));
        add(types.Input, 3, 5, QStringLiteral("Exit"));
        RSubDeviceRec& s = Point(1, 0);
        s.DayNight = 1;
        s.InputAction = uint16_t(InputActionDisablement);  // it is the disablement's cause
        if (protocol == 'A')
            s.Data1 = 4;  // a family-1 sensor's value is its first mode word
        else
            s.DaySensitivity = 750;
        Subs().Post();
        RSubDeviceRec& sounder = Point(2, 0);
        sounder.Silenceable = 1;
        sounder.Evacuatable = 1;
        if (protocol == 'H')
            sounder.Data1 = 91;
        else
            sounder.InputAction = 1;  // an "A" output's code reads back as its input action
        Subs().Post();
        if (protocol == 'A') {
            const int store = add(kYorvOtherSensorA, 4, 6, QStringLiteral("Store"));
            Point(4, 0).DaySensitivity = 5500;
            Subs().Post();
            // Its attached base, at its address + 126, as a retrieval or an import makes it.
            const int base = add(kYorvAttachedBaseType, 130, 6, QStringLiteral("Attached to address  4"));
            CarriesBase(store, base);
        }
        if (protocol == 'H' && modeWordSensor) {
            add(kYorvModeWordSensorH, 5, 9, QStringLiteral("Kitchen"));
            RSubDeviceRec& m = Point(5, 0);
            m.Data1 = 2;
            m.Data2 = 3;
            m.DaySensitivity = 1200;
            Subs().Post();
        }
        if (protocol == 'H')
            AddBaseSounder(panel, loop, sensor, 1);

        ASSERT_TRUE(Net.AddAction(QStringLiteral("Doors")));
        RActionRec& a = Net.FActions->FRecord;
        a.Operator = 2;
        a.OutputType = int16_t(OutputModeContinuous());
        a.InputCount = 2;
        a.OutputCount = 2;
        a.InputDevices.Set(1, PointRecNo(1, 0));
        a.InputZones.SetZone(1, 5);
        a.OutputDevices.Set(1, PointRecNo(2, 0));
        a.OutputLocalIO.Set(1, bell);
        ASSERT_TRUE(Net.FActions->Post());
        ASSERT_TRUE(Net.AddDisablement(QStringLiteral("Night")));
        RDisableRec& d = Net.FDisablements->FRecord;
        d.Operator = 1;
        d.InputCount = 1;
        d.OutputCount = 2;
        d.InputDevices.Set(1, PointRecNo(1, 0));
        d.DisabledLoopOutputs.Set(1, PointRecNo(2, 0));
        d.DisabledZones.Set(1, 7.0);
        ASSERT_TRUE(Net.FDisablements->Post());
    }

    // On the small "A" project: a sounder at 10 carrying a type-7 base sounder at 137 (its host +
    // 127), where the single-panel import puts the base of a device with a volume on either loop; the
    // base sounder is in zone 8, the host's.
    void AddBaseSounderA()
    {
        ASSERT_TRUE(Nodes().First());
        const int panel = Nodes().FRecNo;
        ASSERT_TRUE(Nodes().FLoops->FindFirstOfNode(uint16_t(panel)));
        const int loop = Nodes().FLoops->FRecNo;
        ASSERT_TRUE(Nodes().AddDevice(TPanelRecNo{panel}, TLoopRecNo{loop}, TDeviceType{kYorvTypesA.Sounder}, 10, 8,
                                      QStringLiteral("Canteen")));
        const int host = Devices().FRecNo;
        Point(10, 0).InputAction = 1;  // as the small project's sounder: its code reads back as that action
        Subs().Post();
        AddBaseSounder(panel, loop, host, 10, 8);
        // It is a member too, so that the entries name it by its address.
        ASSERT_TRUE(Net.FActions->First());
        Net.FActions->FRecord.OutputDevices.Set(2, PointRecNo(137, 0));
        Net.FActions->FRecord.OutputCount = 3;
        ASSERT_TRUE(Net.FActions->Post());
    }

    // On the small "A" project: the extended twin of the four-point I/O unit, as the user adds it,
    // at 64 with its output pulsed and at 65 without. It has two points and goes under the unit's
    // code with the extended code on every line. An "A" output's code reads back as its input
    // action and its mode words.
    void AddExtendedTwinA()
    {
        for (const int address : {64, 65}) {
            ASSERT_GE(AddToLoop(kYorvExtendedTwinA, address, 9, QStringLiteral("Lobby")), 0);
            for (int k = 0; k < SubAddressCountOf(kYorvExtendedTwinA); ++k) {
                RSubDeviceRec& s = Point(address, k);
                s.PulsedOutput = address == 64 && !IsInputKind(s.Kind) ? 1 : 0;
                s.InputAction = uint16_t(InputActionOfCode(k + 1));
                s.Data1 = s.Data2 = uint16_t(k + 1);
                Subs().Post();
            }
        }
    }

    // On the small "H" project: relay modules at 6 and 7 whose points carry the extended setting,
    // those at 7 pulsed as well.
    void AddExtendedOutputsH()
    {
        for (const int address : {6, 7}) {
            ASSERT_GE(AddToLoop(kYorvRelayModuleH, address, 10, QStringLiteral("Plant")), 0);
            for (int k = 0; k < SubAddressCountOf(kYorvRelayModuleH); ++k) {
                RSubDeviceRec& s = Point(address, k);
                s.FlashPollLed = 1;
                s.PulsedOutput = address == 7 ? 1 : 0;
                s.InputAction = uint16_t(InputActionOfCode(k));  // actions the code carries
                Subs().Post();
            }
        }
    }

    // Sensors whose line on a 1.8 panel carries the value and the extended setting in one code:
    // on "H" a photo sensor with the extended setting and one at the largest value that fits below
    // the extended code; on "A" an RA95 sensor with the extended setting, a VEriviv sensor, whose
    // family always sends the extended code, and a Dodedaziv sensor with its extended setting,
    // whose value is its first mode word (2, where its action code is 0).
    void AddExtendedSensors(char protocol)
    {
        const struct {
            int Type, Address, Sensitivity, Extended, Mode;
        } sensors[] = {{11, 8, 250, 1, 0}, {11, 9, 1270, 0, 0}, {34, 8, 5500, 1, 0}, {65, 9, 4000, 0, 0},
                       {29, 10, 5500, 1, 2}};
        for (const auto& x : sensors) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(x.Type, t);
            if (t.Protocol != protocol)
                continue;
            ASSERT_GE(AddToLoop(x.Type, x.Address, 11, QStringLiteral("Hall")), 0);
            RSubDeviceRec& s = Point(x.Address, 0);
            s.DaySensitivity = uint16_t(x.Sensitivity);
            s.FlashPollLed = uint8_t(x.Extended);
            s.Data1 = uint16_t(x.Mode);
            Subs().Post();
        }
    }

    TNetwork Net;

    // Adds a device of `type` to the panel's loop; its record, or -1.
    int AddToLoop(int type, int address, int zone, const QString& location)
    {
        if (!Nodes().First())
            return -1;
        const int panel = Nodes().FRecNo;
        if (!Nodes().FLoops->FindFirstOfNode(uint16_t(panel)))
            return -1;
        const int loop = Nodes().FLoops->FRecNo;
        if (!Nodes().AddDevice(TPanelRecNo{panel}, TLoopRecNo{loop}, TDeviceType{type}, address, zone, location))
            return -1;
        return Devices().FRecNo;
    }

private:
    // A base sounder of 81 dB in `zone`, delayed and silenceable, at its host's address + 127,
    // carried by the device record `host`.
    void AddBaseSounder(int panel, int loop, int host, int hostAddress, int zone = 1)
    {
        const int address = hostAddress + 127;
        ASSERT_TRUE(Nodes().AddDevice(TPanelRecNo{panel}, TLoopRecNo{loop}, TDeviceType{kYorvBaseSounderType}, address,
                                      zone, QStringLiteral("Attatched to Address %1").arg(hostAddress)));
        const int base = Devices().FRecNo;
        RSubDeviceRec& b = Point(address, 0);
        b.Data1 = 81;
        b.OutputDelayBypass = 1;
        b.Silenceable = 1;
        Subs().Post();
        CarriesBase(host, base);
    }
    // The device record `host` carries the device record `base` as its base.
    void CarriesBase(int host, int base)
    {
        ASSERT_TRUE(Devices().GotoRecord(host));
        Devices().FRecord.HasBaseSounder = 1;
        Devices().FRecord.BaseSounderRecNo = uint16_t(base);
        Devices().Post();
    }

    QTemporaryDir m_dir;
};
