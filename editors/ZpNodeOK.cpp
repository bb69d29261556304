// The panel editor's OK: every check runs first (Global Class B, day times, the address and its
// change, the virtual panel's connected panel, loops that would lose devices); only when all have
// passed are the panel record, the local I/O zone LEDs, the repeaters, the virtual-panel list and
// the other panels' Global Class B written. A refusal leaves every record as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "editors/ZpNode.h"
#include "editors/ZpNodeWrite.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpStoredText.h"

namespace {

const QString kAddressChanged = QStringLiteral(
    "Node Address has changed.\nPlease check network interface for all network panels.\nThe configuration must be "
    "downloaded to all network panels for this change to take effect");
const QString kLoopsInUse = QStringLiteral(
    "The Loops you are trying to delete still have devices installed.\nDelete all devices from loops attached to "
    "this panel and try again.");

}  // namespace

// Works out the loop count to store and returns false when the choice would remove loops that
// still hold devices. It writes no record. The loop table's current record is moved during the
// search and put back before each return.
bool TfrmNode::CheckLoopRemoval(const RNodeRec& r, int& newCount)
{
    const bool network = GetProductMode() != 1;
    // The marker chooses between two sets of counts: with it the two radio buttons mean 1 and 2
    // loops, without it 2 and 4.
    const bool asPanel = r.VariantMarker == 0.1;
    const int item = radNumLoops->ItemIndex();
    const bool enabled = radNumLoops->isEnabled();
    const int old = r.LoopCount;
    // The count asked for. It stays at the stored count for a single-panel project, for protocols
    // '0' and 'L', and when no button is chosen.
    int want = old;
    if (network && r.Protocol != '0' && r.Protocol != 'L') {
        if (item == 0)
            want = asPanel ? 1 : 2;
        else if (item == 1)
            want = asPanel ? 2 : 4;
    }
    newCount = old;
    TLoop& loops = *Nodes().FLoops;
    const int loopRecNo = loops.FRecNo;
    const RLoopRec loop = loops.FRecord;
    // Both the record number and the record's contents are put back, because the searches below
    // replace both.
    const auto restore = [&] {
        loops.FRecNo = loopRecNo;
        loops.FRecord = loop;
    };
    if (asPanel) {
        // The order of the tests matters: DeviceCount is read only after FindLoop has succeeded,
        // as FRecord would otherwise belong to some other loop.
        if (r.PointCount > 0 && item == 0 && loops.FindLoop(FRecNo, 1) && loops.FRecord.DeviceCount > 0) {
            restore();
            return false;
        }
        if (item == 0)
            newCount = 1;
        else if (item == 1)
            newCount = 2;
    } else {
        // Going to four loops takes nothing away, so it is accepted without looking at the
        // devices.
        if (want == 4)
            newCount = 4;
        if (r.PointCount > 0 && r.Protocol != '0' && old > 0 && want < 4) {
            bool devicesAbove = false;
            for (bool ok = loops.FindFirstOfNode(FRecNo); ok; ok = loops.FindNextOfNode(FRecNo))
                devicesAbove = devicesAbove || (loops.FRecord.LoopNumber > 1 && loops.FRecord.DeviceCount > 0);
            // Example: with 4 loops stored and the first button chosen, want is 2, and a device on
            // a loop numbered 2 refuses the change. With 2 loops already stored the same button
            // changes nothing, so it is let through.
            if (devicesAbove && want == 2 && !(item == 0 && old == 2)) {
                restore();
                return false;
            }
            if (enabled && item == 0)
                newCount = 2;
            else if (enabled && item == 1)
                newCount = 4;
        }
    }
    restore();
    // These two cases override the result above. A single-panel project always has one loop. A
    // panel without points has no devices to lose, so the chosen button counts directly: the
    // second button gives 4, or 2 with the marker.
    if (!network)
        newCount = 1;
    else if (r.PointCount == 0 && enabled && item >= 0)
        newCount = item == 0 ? (asPanel ? 1 : 2) : (asPanel ? 2 : 4);
    return true;
}

// A refusal returns without calling done, so the dialog stays open with the user's entries. The
// writing half relies on values the checks have produced: the address and the loop count.
void TfrmNode::cmdOKClick()
{
    if (!FNetwork || FRecNo < 0)
        return;
    // ---- Checks: nothing is written until every one has passed. ----
    if (!StoredTextsFit(this))
        return;
    const int first = cmbClassb1->currentIndex();
    const int last = cmbClassb2->currentIndex();
    // Index 0 is the off entry and -1 means nothing is selected. Indexes 3 and 0 are refused
    // because the last node is missing, and 3 and 3 because both ends are the same node; 0 and 0
    // or 3 and 5 pass.
    if (first < 0 || last < 0 || (first > 0 && last == 0) || (first == last && first > 0)) {
        MessageDlg(QStringLiteral("Invalid Setting for Global Class B Network Node Addresses"), TMsgDlgType::mtCustom,
                   mbOK, this);
        // The box names no place: the user is taken to the list to mend, on the network page.
        if (PageVisible(tabNetwork))
            pgcPanelSettings->setCurrentWidget(tabNetwork);
        (first < 0 ? cmbClassb1 : cmbClassb2)->setFocus();
        return;
    }
    TNetNode& nodes = Nodes();
    if (!nodes.GotoRecord(FRecNo))
        return;
    // A copy, so the checks compare with the values as stored even if a lookup moves the current
    // record.
    const RNodeRec stored = nodes.FRecord;
    const bool lcd = stored.Protocol == 'L';
    const bool singlePanel = GetProductMode() == 1;
    bool ok = false;
    int address = 0;
    int loopCount = stored.LoopCount;
    if (!lcd) {
        // A hidden times page holds the panel's own times as loaded: they are not the user's to mend.
        if (PageVisible(tabDayNight) && !CheckDayTimes()) {
            pgcPanelSettings->setCurrentWidget(tabDayNight);
            return;
        }
        address = SelectedAddress(cmbNodeAddress, ok);
        if (!ok) {
            MessageDlg(QStringLiteral("Invalid Node Address"), TMsgDlgType::mtCustom, mbOK, this);
            return;
        }
        // The question comes up only when the number differs from the stored one. Anything but OK
        // cancels the save and leads back to the address list.
        if (stored.NodeNumber != address &&
            MessageDlg(kAddressChanged, TMsgDlgType::mtWarning, mbOK | mbCancel, this) != mrOk) {
            pgcPanelSettings->setCurrentIndex(0);
            // The first tab may be hidden, so the first visible one is selected.
            for (int i = 0; i < pgcPanelSettings->count(); ++i)
                if (pgcPanelSettings->isTabVisible(i)) {
                    pgcPanelSettings->setCurrentIndex(i);
                    break;
                }
            cmbNodeAddress->setFocus();
            return;
        }
        // isHidden is true only for a list that was hidden itself. A list on a tab that is not in
        // front still counts, which a test with isVisible would miss.
        if (!m_dialer && cbVirtualNode->isChecked() && !cmbPanels->isHidden() && cmbPanels->currentText().isEmpty()) {
            cmbPanels->setFocus();
            return;
        }
        // Takes the focus from the field last edited, so that anything it does on losing the focus
        // happens before the loops are checked and the pages are read.
        cmdOK->setFocus();
        if (!CheckLoopRemoval(stored, loopCount)) {
            MessageDlg(kLoopsInUse, TMsgDlgType::mtInformation, mbOK, this);
            return;
        }
    } else {
        // A repeater has its own address list, and the checks for day times, connected panel and
        // loops do not apply to it.
        address = SelectedAddress(cmbLCDAdd, ok);
        if (!ok) {
            MessageDlg(QStringLiteral("Invalid Node Address"), TMsgDlgType::mtCustom, mbOK, this);
            return;
        }
        if (stored.NodeNumber != address &&
            MessageDlg(kAddressChanged, TMsgDlgType::mtWarning, mbOK | mbCancel, this) != mrOk) {
            pgcPanelSettings->setCurrentWidget(tabLCD);
            cmbLCDAdd->setFocus();
            return;
        }
    }

    // ---- Writes ----
    if (!nodes.GotoRecord(FRecNo))
        return;
    // This is the table's current record itself and not a copy. Until Post, no step may move the
    // node table to another record, or the remaining values would go to the wrong panel.
    RNodeRec& r = nodes.FRecord;
    if (!m_dialer) {
        r.BypassDelays() = cbBypassDlays->isChecked();
        r.ResoundSameZone() = cbResoundAlarm->isChecked();
        r.DisplayInvert() = cbDisplayInvert->isChecked();
        r.DelaysActiveOnInit() = cbDelayActiveOnInit->isChecked();
        r.HideDisablementForDelays() = cbShowDisableEvent->isChecked();
        r.ResoundOtherZone() = cbResoundOnOtherZone->isChecked();
        r.IgnoreGlobalCE() = cbIgnoreGlobalCE->isChecked();
        if (m_host.ASPanelSelected())
            r.MarineMode() = chbMarineMode->isChecked();
    }
    WriteZoneLeds(r);
    if (lcd) {
        WriteLCD(r, address);
    } else {
        WritePanelData(r, address, loopCount);
        if (singlePanel)
            WriteRepeaters();
    }
    // Comes after the panel data, because WriteMatrix looks at r.Protocol and WritePanelData may
    // change it.
    WriteMatrix(r);
    StoreHourMap(r);
    r.NetworkStartNode = LeadingNumber(cmbClassb1->currentText());
    r.NetworkEndNode = LeadingNumber(cmbClassb2->currentText());
    nodes.Post();
    // Must follow Post, since it walks through the node table and replaces the current record.
    WriteClassB();
    // Makes the edited panel current again after that walk, found by its new address.
    nodes.FindNode(address);
    done(mrOk);
}

// Stores the number of zone LEDs and the first zone they show. If no size button is chosen,
// nothing is changed.
void TfrmNode::WriteZoneLeds(RNodeRec& r)
{
    const int size = rbZone0->isChecked()    ? 0
                     : rbZone16->isChecked() ? 16
                     : rbZone48->isChecked() ? 48
                     : rbZone96->isChecked() ? 96
                                             : -1;
    if (size < 0)
        return;
    bool chosen = false;
    const int firstZone = size == 0 ? 0 : cmbZoneIndicator->currentText().toInt(&chosen);
    // The first zone is stored less one: 48 LEDs from zone 17 give 48 and 16. If the list's text
    // is not a number, chosen is false and the stored first zone stays.
    r.NumericAccessCode2 = uint16_t(size);
    if (size == 0)
        r.NumericAccessCode3 = 0;
    else if (chosen)
        r.NumericAccessCode3 = uint16_t(firstZone - 1);
    if (r.Protocol == 'L')
        return;
    // The panel's first local I/O point carries the zone LEDs too; its caller posts it.
    TLocalIO& points = *Nodes().FLocalIO;
    // Unlike the panel record, the I/O point takes the zone number as chosen, so zone 17 is stored
    // as 17.
    if (points.FindFirstOfNode(uint16_t(FRecNo))) {
        points.FRecord.MaxZoneLeds = uint16_t(size);
        if (size == 0 || chosen)
            points.FRecord.ZoneLedOffset = uint16_t(firstZone);
    }
}

// Fills r from the panel pages and leaves posting to the caller. The address and loop count come
// from checks that have already passed.
void TfrmNode::WritePanelData(RNodeRec& r, int address, int loopCount)
{
    const bool singlePanel = GetProductMode() == 1;
    WriteChangedText(r.Name, txtPanelName->text());
    WriteChangedText(r.PanelText, cmbLocation->currentText());
    r.NodeNumber = uint16_t(address);
    r.ModemAttached = chkModem->isChecked();
    // The site number is also the dialer's: only a modem taken off a panel without a dialer loses it.
    if (m_modemWasTicked && !chkModem->isChecked() && !m_dialer)
        r.SiteNumber = QString();
    r.GraphicsSystem = ckbGraphics->isChecked();
    r.LoopOffsetEnabled = chbOffset->isChecked();
    WriteAccessCode(r.AccessCode2, cmbA2Char, m_code2);
    WriteAccessCode(r.AccessCode3, cmbA3Char, m_code3);
    WriteVirtualNode(r);
    // Has to follow the lines above: WriteYorv sets PanelText and AccessCode3 again from the
    // single-panel page, and its values are the ones to keep.
    if (singlePanel)
        WriteYorv(r);
    // Works on the node table's current record, which is the one r refers to when cmdOKClick calls
    // this.
    if (m_host.ASPanelSelected())
        Nodes().SetVariantMarker();
    r.LoopCount = uint16_t(loopCount);
    r.StandbyHours = FStandbyHours;
    r.QuiescentAuxLoad = FAuxQuiescent;
    r.AlarmAuxLoad = FAuxAlarm;
    if (!singlePanel) {
        // With no button chosen the index is -1, which would become 65535 in the record, so the
        // stored mode is handed back instead.
        r.DefaultRingMode = uint16_t(m_ringMode.Get([this] {
            const int i = radRingMode->ItemIndex();
            return i < 0 ? m_ringMode.Stored() : i;
        }));
        // With nothing selected, the sixth entry is selected first, so that there is a text to
        // convert.
        r.DefaultVolume = uint16_t(m_defVolume.Get([this] {
            if (cmbDefVolume->currentIndex() < 0)
                cmbDefVolume->setCurrentIndex(5);
            return cmbDefVolume->currentText().toInt();
        }));
        WriteTones(r);
        r.IntrinsicallySafe = gProtocolUEnabled ? cbLedColour->isChecked() : chbIntrinsicallySafe->isChecked();
    } else {
        r.IntrinsicallySafe = chkYorvIS->isChecked();
    }
    WriteTimes(r);
    r.PointCount = int16_t(FPointCount);
    r.IOModuleCount = uint16_t(FModuleCount);
    // Set last, so WriteYorv above still tests the protocol the record had before. An empty letter
    // keeps that protocol.
    r.Protocol = FProtocolLetter.isEmpty() ? r.Protocol : char(FProtocolLetter.at(0).toLatin1());
}

// Takes only the name, location and address from the page. The remaining fields set here get fixed
// values, with loops, points and I/O modules at zero, whatever the record held before.
void TfrmNode::WriteLCD(RNodeRec& r, int address)
{
    WriteChangedText(r.Name, txtLCDName->text());
    WriteChangedText(r.PanelText, cmbLCDLocation->currentText());
    r.NodeNumber = uint16_t(address);
    WriteChangedText(r.AccessCode2, QString::fromLatin1(TNetNode::kDefaultAccessCode2));
    WriteChangedText(r.AccessCode3, QString::fromLatin1(TNetNode::kDefaultAccessCode3));
    r.Pattern = 0;
    r.DefaultRingMode = 0;
    r.LoopCount = 0;
    TNetNode::SetDefaultTimes(r);
    r.DefaultVolume = 85;
    r.DefaultTone = 1;
    for (uint16_t* tone : {&r.ToneFire, &r.ToneEvacuate, &r.ToneAlert, &r.TonePreAlarm, &r.ToneTechAlarm,
                           &r.ToneFault, &r.ToneSecurity})
        *tone = 1;
    r.IntrinsicallySafe = 0;
    r.PointCount = 0;
    r.IOModuleCount = 0;
}
