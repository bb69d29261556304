#pragma once
// The table of the project's panels. It owns the loop, I/O module and local I/O tables, each of
// which holds the records of every panel keyed by the panel record's number.
#include <memory>

#include <QString>

#include "model/WNetNodeRec.h"
#include "model/WTable.h"

class TLoop;
class TIOModule;
class TLocalIO;

// The record files of the panel table and its child tables.
struct TNodeFileNames {
    QString Node;
    QString Loop;
    QString Device;
    QString SubDevice;
    QString IOModule;
    QString IOChannel;
    QString LocalIO;
};

// Record numbers of different tables get types of their own so that arguments cannot be swapped.
struct TPanelRecNo {
    int Value;
};
struct TLoopRecNo {
    int Value;
};
struct TDeviceRecNo {
    int Value;
};
struct TDeviceType {
    int Value;
};

// The power figures of a panel.
struct TCurrentTotals {
    double AlarmCurrent = 0;     // mA
    double QuiescentCurrent = 0; // mA
    double RechargeCurrent = 0;  // mA
    double BatteryCapacity = 0;  // Ah
};

// Where the panel table stood and how many records the tables of a panel's points held.
struct TPanelAppendMark {
    TFileTable<RNodeRec>::TAppendMark Panel;
    int LocalIO = 0;
    int Modules = 0;
    int Channels = 0;
};

class TNetNode : public TFileTable<RNodeRec> {
public:
    TNetNode();
    ~TNetNode() override;

    std::unique_ptr<TLoop> FLoops;
    std::unique_ptr<TIOModule> FIOModules;
    std::unique_ptr<TLocalIO> FLocalIO;
    uint8_t FChanged = 0;  // set with the variant marker; read by the panel-reading command

    bool CreateFile(const TNodeFileNames& files);
    bool OpenFile(const TNodeFileNames& files);
    bool AppendRecord(const QString& name, const QString& protocol, bool SinglePanel, bool Variant,
                      bool unused1 = false, bool unused2 = false);
    // A panel appended after the mark goes again whole, its record and its points, through
    // TakeBackPanelAppend, which puts the panel table's cursor back where it was.
    TPanelAppendMark MarkPanelAppend() const;
    void TakeBackPanelAppend(const TPanelAppendMark& mark);
    bool First();
    bool Next(int from);
    bool GotoRecord(int n);
    bool FindNode(int nodeNumber);
    int RecNoOfNode(int nodeNumber);
    char ProtocolOfNode(int nodeNumber);
    bool IsProtocolU() const { return FRecord.Protocol == 'U'; }
    bool Touch();  // stamps the change time and posts
    // Flags the current panel deleted; False, with the panel live, when that could not be written.
    bool Delete();
    void DeleteLoop(int loopRecNo);
    // The current panel's loops follow its loop count, which was `oldCount`: loops appended or
    // deleted. False when a loop could not be appended: the panel then keeps its old loops and
    // count.
    bool SetLoopCount(int oldCount, char protocol);
    bool SaveFile();
    void CloseFile();
    bool IsVariantPanel();
    void SetVariantMarker();
    static int MaxZoneNumber();

    // Devices and modules are added to and removed from a panel only through these, so that the
    // panel's counters stay right.
    bool AddIOModule(int nodeRecNo, const QString& name, int address, int moduleType, bool unnamedChannels);
    void DeleteIOModule(int moduleRecNo);
    bool AddDevice(TPanelRecNo panel, TLoopRecNo loop, TDeviceType type, int address, int zone,
                   const QString& location);
    void ChangeDeviceType(TPanelRecNo panel, TLoopRecNo loop, TDeviceType newType, TDeviceRecNo device);
    // True when the deletion was refused.
    bool DeleteDevice(TPanelRecNo panel, TLoopRecNo loop, TDeviceRecNo device);
    void CurrentTotals(int BaseLoops, bool Networked, bool ModemFitted, bool GraphicsFitted, int StandbyHours,
                       double QuiescentAux, double AlarmAux, TCurrentTotals& result);

    // Record-size upgrades of the panel file (and the child files they carry along).
    static bool Upgrade169(const QString& nodeFile, const QString& ioModuleFile);
    static bool Upgrade681(const QString& nodeFile);
    static bool Upgrade809(const QString& nodeFile, const QString& localIOFile, const QString& ioChannelFile,
                           const QString& subDeviceFile);
    static bool Upgrade823(const QString& nodeFile, const QString& deviceFile, bool SkipNodes, bool Step);
    static bool Upgrade838(const QString& nodeFile);
    static bool Upgrade1102(const QString& nodeFile);
    // A panel file converted by the 809- or 823-byte step (`convertedSize`) gets, field by field,
    // the values the later steps of its version's chain set on every panel.
    static bool GiveLaterStepValues(const QString& nodeFile, int convertedSize);
    static bool UpgradeLoopFile(const QString& loopFile);
    static bool UpgradeDeviceFile(const QString& deviceFile);

    // A new panel's access codes and its day (08:00 to 18:00) and calibration (07:00) times; an
    // LCD repeater is always given these.
    static constexpr const char* kDefaultAccessCode2 = "2413";
    static constexpr const char* kDefaultAccessCode3 = "4132";
    static constexpr const char* kDefaultSingleAccessCode3 = "4827";
    static void SetDefaultTimes(RNodeRec& r);
    // The dialer settings of a panel without a dialer: no dialer, no numbers, the line monitors on,
    // nothing reported. The panel's site number is the modem's too and stays.
    static void ClearDialerSettings(RNodeRec& r);

    static constexpr int kPointLimit = 800;
    static constexpr int kSinglePanelPointLimit = 200;

private:
    bool AppendWholePanel(const QString& name, const QString& protocol, bool SinglePanel, bool Variant);
    void SetNewPanelDefaults(const QString& name, const QString& protocol, bool Variant);
    bool PositionDevice(TPanelRecNo panel, TLoopRecNo loop, TDeviceRecNo device);
    void RemoveDevicePoints(int deviceRecNo, int points);
    void ShowMimicSetupFor(int moduleRecNo);
};
