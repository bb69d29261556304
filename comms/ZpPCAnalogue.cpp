// The Analogue Values page: the readings of the sensors on one loop of a panel, fetched in eight
// blocks of addresses, and the sensor health shown for the selected row.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidgetItem>

#include "comms/ZPTrans.h"
#include "comms/ZpListFile.h"
#include "comms/ZpPC.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

namespace {
constexpr quint8 kLoopProtocol = 0x40;
constexpr quint8 kAnalogueBlock = 0x3E;
constexpr int kBlockTries = 4;
// Eight blocks of 20 cover addresses 0 to 159. The starts run 0, 20, up to 140, so a start always
// fits the single request byte it is sent in.
constexpr int kBlocks = 8;
constexpr int kBlockAddresses = 20;
constexpr int kEntrySize = 7;
// Index of the ninth text of a row, one past aColFire. It holds the device type number, which lets
// a later selection work out the health again without asking the panel.
constexpr int kTypeColumn = 8;
constexpr int kHealthMark = 12;  // the size of a row's health mark
const QColor kGreen(0, 255, 0), kYellow(255, 255, 0), kRed(255, 0, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// The order must match the list of texts that ReadAnalogueValues gives each new row, because the
// selection handler reads them back by these indexes.
enum TAnalogueColumn { aColType, aColNode, aColLoop, aColAddress, aColZone, aColValue, aColZero, aColFire };

// The chunk text goes into the style sheet as it is, so it may be a plain colour name or a whole
// gradient expression.
void paintBar(QProgressBar* bar, const QString& chunk)
{
    bar->setStyleSheet(QStringLiteral("QProgressBar { text-align: center; } QProgressBar::chunk { background: %1; }")
                           .arg(chunk));
}
void paintBar(QProgressBar* bar, const QColor& colour) { paintBar(bar, colour.name()); }

bool isHeatSensor(int type) { return type == 12 || type == 80; }
}  // namespace

// Returns the health as 0 to 100 for the progress bar and, on the way, sets the legend labels and
// the bar's colour. Callers that want another colour or caption must therefore set it after this
// call.
int TfrmPC::SensorHealth(int deviceType, int value, int firePoint)
{
    const int t = deviceType;
    // An unknown type leaves before any label or the bar is touched, so the legend of the row
    // before stays up.
    if (t < 0 || t > MaxDeviceType)
        return 0;
    const int r = t < 26 ? firePoint : value;
    int h = 100;
    lblmintag->setText(QStringLiteral("Replace"));
    lblmaxtag->setText(QStringLiteral("Good"));
    paintBar(pgbDev, kGreen);
    // Both ends of the band fall off in steps of ten: 35 gives 0 and 45 gives 100, while 79 gives
    // 100 and 88 gives 10. Readings from 46 to 78 match no case and keep the 100 set above.
    if (t == 11 || t == 14 || t == 125 || t == 167) {
        if (r >= 79 && r <= 88)
            h = (89 - r) * 10;
        else if (r >= 35 && r <= 45)
            h = (r - 35) * 10;
        else if (r < 35)
            h = 0;
    } else if (isHeatSensor(t)) {
        // Two counts make a degree, starting at -20: a reading of 100 is shown as 30.
        const int temperature = r / 2 - 20;
        lblsens->setText(QStringLiteral("Heat Sensor Temperature: ") + QString::number(temperature));
        lblmintag->setText(QStringLiteral("Cold"));
        lblmaxtag->setText(QStringLiteral("Hot"));
        paintBar(pgbDev, QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                             .arg(kBlue.name(), kYellow.name()));
        // For a heat sensor the result is a place on the cold to hot scale, not a condition. -20
        // degrees gives 0, 30 gives 50, and everything from 80 up is held at 100.
        h = temperature > 79 ? 100 : temperature + 20;
    } else if (t == 13) {
        if (r > 102)
            h = 0;
        else if (r >= 83)
            h = (103 - r) * 5;
        else if (r >= 16 && r <= 35)
            h = (r - 35) * 5;
        else if (r < 16)
            h = 0;
    } else {
        if (r > 32)
            h = (42 - r) * 10;
        else if (r >= 8 && r <= 17)
            h = (8 - r) * 10;
        else if (r < 8)
            h = 0;
    }
    // The falling bands can run below zero, as (42 - r) * 10 does from 43 on, and the bar is to
    // get no negative value.
    return std::max(h, 0);
}

void TfrmPC::ResetAnalogueDetail()
{
    lstvwAnalog->clearSelection();
    pgbDev->setValue(0);
    lblDev->clear();
    lblmintag->setText(QStringLiteral("Replace"));
    lblmaxtag->setText(QStringLiteral("Good"));
    lblsens->setText(QStringLiteral("Sensor Health"));
}

void TfrmPC::lstvwAnalogSelectItem()
{
    const QList<QTreeWidgetItem*> selected = lstvwAnalog->selectedItems();
    if (lstvwAnalog->topLevelItemCount() == 0 || selected.isEmpty()) {
        if (lstvwAnalog->topLevelItemCount() == 0)
            pgbDev->setValue(0);
        return;
    }
    const QTreeWidgetItem* row = selected.first();
    // Put back first, because SensorHealth replaces this caption for heat sensors only; otherwise
    // a temperature would stay up when another kind of sensor is selected next.
    lblsens->setText(QStringLiteral("Sensor Health"));
    lblDev->setText(QStringLiteral("%1 - ").arg(row->text(aColAddress).toInt(), 2, 10, QLatin1Char('0')) +
                    row->text(aColType));
    pgbDev->setValue(SensorHealth(row->text(kTypeColumn).toInt(), row->text(aColValue).toInt(),
                                  row->text(aColFire).toInt()));
}

void TfrmPC::lstvwAnalogExit()
{
    pgbDev->setValue(0);
    lblDev->clear();
    lblsens->setText(QStringLiteral("Sensor Health"));
}

// Labels the loop buttons with the panel's own numbering. With a LoopCount of 2 and a LoopOffset
// of 4, the first two read Loop 5 and Loop 6 and the others are hidden.
void TfrmPC::RelabelLoopButtons(int node)
{
    // A panel missing from the project keeps the plain loop names; another panel's record is
    // never used for them.
    int count = FLite ? 2 : 4;
    int offset = 0;
    TNetNode* nodes = FNetwork ? Nodes() : nullptr;
    if (nodes && nodes->FindNode(node)) {
        count = std::clamp(int(nodes->FRecord.LoopCount), 0, 4);
        offset = nodes->FRecord.LoopOffset;
    }
    // A loop the panel does not have is no choice: its button goes rather than stand blank.
    for (int i = 1; i <= int(radLoops.size()); ++i) {
        QRadioButton* r = radLoops[size_t(i - 1)];
        const bool fitted = i <= count;
        r->setText(fitted ? QStringLiteral("Loop %1").arg(offset + i) : QString());
        r->setEnabled(fitted);
        r->setVisible(fitted && !(FLite && i > 2));
    }
}

void TfrmPC::cmdGetValuesClick()
{
    if (cmbAnalog->count() == 0)
        ScanNetwork();
    setEnabled(false);
    lstvwAnalog->clear();
    lblDev->clear();
    auto restore = [this] {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
    };
    if (cmbAnalog->currentIndex() < 0) {
        MessageDlg(QStringLiteral("Please select a network panel"), TMsgDlgType::mtInformation, mbOK, this);
        restore();
        lstvwAnalog->setFocus();
        return;
    }
    FIdleTicks = 0;
    if (IsDialUpConnected() && IsWaiting()) {
        MessageDlg(QStringLiteral("Failed to retrieve Analogue Values"), TMsgDlgType::mtInformation, mbOK, this);
        setEnabled(true);
        return;
    }
    // Remembered so that a timer which was off before the read is not started by it. The early
    // returns above come before the stop and need no restart.
    const bool supervising = TimerH->isActive();
    TimerH->stop();
    const bool ok = ReadAnalogueValues();
    if (!ok)
        MessageDlg(QStringLiteral("Failed to retrieve Analogue Values"), TMsgDlgType::mtInformation, mbOK, this);
    lstvwAnalog->setUpdatesEnabled(true);
    restore();
    // No row is chosen yet: the legend is the plain one, not the last row's health.
    ResetAnalogueDetail();
    // An empty list after a good read is a result of its own, kept apart from the failure message
    // above.
    if (ok && lstvwAnalog->topLevelItemCount() == 0)
        MessageDlg(QStringLiteral("No Sensors Present on Loop"), TMsgDlgType::mtWarning, mbOK, this);
    if (supervising)
        TimerH->start();
}

// Returns false as soon as one exchange fails; rows already added from earlier blocks stay in the
// list. True with no rows means that the panel answered but reported no sensors.
bool TfrmPC::ReadAnalogueValues()
{
    bool ok = false;
    const int node = ServiceEntryNode(cmbAnalog, ok);
    if (!ok)
        return false;
    if (!Exchange(node, kLoopProtocol, QByteArray(1, '\0'), 1, Timeouts.Reply, TReplyRule::Matched))
        return false;
    const QByteArray protocolReply = ReplyData();
    // An empty reply becomes -1 and is refused together with codes above 2, which keeps the index
    // into the three letters below in range.
    const int code = protocolReply.isEmpty() ? -1 : quint8(protocolReply[0]);
    if (code < 0 || code > 2)
        return false;
    const char letter = "AHU"[code];
    const bool pointsShown = letter != 'A';
    lstvwAnalog->setColumnHidden(aColZero, !pointsShown);
    lstvwAnalog->setColumnHidden(aColFire, !pointsShown);
    if (pointsShown) {
        lstvwAnalog->setColumnWidth(aColZero, 65);
        lstvwAnalog->setColumnWidth(aColFire, 60);
    }
    // Zero-based, and 0 if no button is checked. It is settled once here, so all eight blocks ask
    // for the same loop.
    FLoopIndex = 0;
    for (int i = 0; i < 4; ++i)
        if (radLoops[size_t(i)]->isChecked())
            FLoopIndex = i;
    setEnabled(false);

    for (int block = 0; block < kBlocks; ++block) {
        const int start = block * kBlockAddresses;
        QByteArray request;
        request.append(char(quint8(FLoopIndex))).append(char(quint8(start))).append('\0');  // the third byte is 0
        if (!Exchange(node, kAnalogueBlock, request, kBlockTries, Timeouts.Reply, TReplyRule::Matched)) {
            if (frmTrans)
                frmTrans->hide();
            lstvwAnalog->setUpdatesEnabled(true);
            setEnabled(true);
            return false;
        }
        const QByteArray data = ReplyData();
        RelabelLoopButtons(node);
        int offset = 0;
        int loopKey = -1;
        TNetNode* nodes = FNetwork ? Nodes() : nullptr;
        if (nodes && nodes->FindNode(node)) {
            offset = nodes->FRecord.LoopOffset;
            if (nodes->FLoops->FindLoop(nodes->FRecord.RecNo, FLoopIndex))
                loopKey = nodes->FLoops->FRecord.RecNo;
        }
        // Only this block is skipped; the later ones are still requested.
        if (data.isEmpty() || quint8(data[0]) == 0)
            continue;
        // Whole entries inside the reply only; a zero device code ends the block.
        for (qsizetype at = 0; at + kEntrySize <= data.size(); at += kEntrySize) {
            const auto byte = [&](int i) { return int(quint8(data[at + i])); };
            if (byte(0) == 0)
                break;
            const int type = DeviceTypeFromPanelCode(byte(0), letter);
            RDeviceTemplateV2 tpl;
            GetDeviceTemplate(type, tpl);
            // Unlike a zero code, a device that is no sensor is passed over and the entries after
            // it are still read.
            if (type < 0 || tpl.Kind != DeviceKindSensor)
                continue;
            const int address = byte(1), value = byte(2), zero = byte(3), fire = byte(4);
            // The zone is sent high byte first: 1 and 44 make 300.
            const int zone = byte(5) << 8 | byte(6);
            QString caption = tpl.LongName;
            // A loopKey of 0 or more also proves that nodes is not null. The project's device
            // supplies the caption only; the health and the type column keep to the type the panel
            // reported.
            if (loopKey >= 0 && nodes->FLoops->FDevices->FindAddress(loopKey, address)) {
                RDeviceTemplateV2 own;
                GetDeviceTemplate(nodes->FLoops->FDevices->FRecord.DeviceType, own);
                caption = own.LongName;
            }
            // Constructed with the list as parent, the row is appended to it and owned by it. The
            // loop shown is numbered like the buttons: index 1 with offset 4 gives 6.
            auto* row = new QTreeWidgetItem(
                lstvwAnalog, QStringList{caption, QString::number(ReplyAddress()),
                                         QString::number(FLoopIndex + offset + 1), QString::number(address),
                                         QString::number(zone), QString::number(value), QString::number(zero),
                                         QString::number(fire), QString::number(type)});
            const int health = SensorHealth(type, value, fire);
            if (isHeatSensor(type)) {
                // On the scale of SensorHealth, blue is below 10 degrees, white 10 to 54 and
                // yellow from 55 up.
                const QColor c = health < 30 ? kBlue : health <= 74 ? kWhite : kYellow;
                paintBar(pgbDev, c);
                row->setIcon(aColType, Lamp(c, kHealthMark));
            } else {
                lblsens->setText(QStringLiteral("Sensor Health %1%").arg(health));
                // 33 and 34 lie between the bands: they change nothing.
                std::optional<QColor> c;
                // Health for these sensors comes in steps of 5 or 10, so in practice 70 and up is
                // green, 35 to 65 yellow and 30 or less red.
                if (health > 66)
                    c = kGreen;
                else if (health >= 35)
                    c = kYellow;
                else if (health < 33)
                    c = kRed;
                if (c) {
                    paintBar(pgbDev, *c);
                    row->setIcon(aColType, Lamp(*c, kHealthMark));
                }
            }
        }
    }
    return true;
}
