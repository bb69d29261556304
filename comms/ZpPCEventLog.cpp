// The Event Log page: the panel's event log read record by record into the event list, each
// fixed-width record taken apart by its kind; and the two service lists saved as files.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidgetItem>

#include "comms/ZPTrans.h"
#include "comms/ZpListFile.h"
#include "comms/ZpPC.h"
#include "model/TextCodec.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

namespace {
constexpr quint8 kEventCount = 0xFB;
// Asks for one event by its index; the reply's data is the record that EventRowCells takes apart.
constexpr quint8 kEvent = 0xFA;
constexpr int kEventTries = 3;
constexpr int kRecordLength = 253;
// From this version on the index in an event request takes two bytes; a version that can't be read
// counts as 0 and so gets one byte.
constexpr double kTwoByteIndexVersion = 5.0;
// Versions up to and including this one have the date at 152 and kind 6's action text at 97, each
// one position earlier than in later versions.
constexpr double kOldLayoutVersion = 3.96;
constexpr int kOneByteIndexes = 256;
constexpr int kTwoByteIndexes = 65536;
const char* const kTimedOut = "Timed out waiting for Event Log";
const char* const kIncomplete = "Failed to retrieve all of Event Log";

// Fixed-width positions of an event record, counted from 1 as the panel lays them out.
class TRecord {
public:
    explicit TRecord(const QByteArray& bytes) : m_bytes(bytes) {}
    // Both ends are inclusive: At(85, 87) takes three bytes from offset 84.
    QString At(int first, int last) const { return FromWin1252(m_bytes.mid(first - 1, last - first + 1)); }
    QString Trimmed(int first, int last) const { return At(first, last).trimmed(); }
    // The number there, or nothing when the field holds no number.
    std::optional<int> Number(int first, int last) const
    {
        // An empty field, or one filled with NUL padding, fails the conversion and gives nothing,
        // so callers can tell it from a real 0.
        bool ok = false;
        const int n = Trimmed(first, last).toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }

private:
    QByteArray m_bytes;
};

// Accepts a decimal comma as well as a point, so "5,1" reads as 5.1. Text that is no number gives
// 0, which selects the old record layout and one-byte indexes.
double versionNumber(const QByteArray& text)
{
    bool ok = false;
    const double v = QString::fromLatin1(TrimReply(text)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : 0;
}

// Expects eight digits as yyyymmdd from start; QDate rejects impossible months and days, which is
// what lets the caller tell one alignment from another.
bool isDate(const TRecord& r, int start)
{
    const auto y = r.Number(start, start + 3), m = r.Number(start + 4, start + 5), d = r.Number(start + 6, start + 7);
    return y && m && d && QDate(*y, *m, *d).isValid();
}
}  // namespace

// Builds one row of the event list. Cells 0 to 2 are filled for every kind, 3 to 8 as the kind
// calls for, and 9 holds date and time; cells a kind doesn't fill stay empty.
QStringList TfrmPC::EventRowCells(const QByteArray& record, const TEventFormat& format)
{
    // Padded with NULs or cut to the fixed length, so every position read below exists even when
    // the reply is short.
    const TRecord r(record.leftJustified(kRecordLength, '\0', true));
    QStringList cells(EventColumns);
    cells[0] = r.Trimmed(1, 40);
    cells[1] = r.Trimmed(41, 80);
    cells[2] = r.Trimmed(81, 82);
    const std::optional<int> kind = r.Number(83, 84);
    const bool u = format.ProtocolU;
    // Two fields joined by a point: "012" and "05" become "012.05".
    const QString address = (r.At(85, 87) + QLatin1Char('.') + r.At(88, 89)).trimmed();
    const QString zone = r.Trimmed(92, 94);
    // Action and location texts, moved one position on where the record carries the extra byte.
    auto texts = [&](int actionFrom, bool moved, bool withLocation) {
        const int shift = moved ? 1 : 0;
        cells[7] = r.Trimmed(actionFrom + shift, actionFrom + 14 + shift);
        if (withLocation)
            cells[8] = r.Trimmed(112 + shift, 151 + shift);
    };
    QStringList kindCells;  // address type, address, loop, zone
    // A kind that is no number becomes -1 and falls to the default; the row still gets its first
    // three cells and its date.
    switch (kind.value_or(-1)) {
    case 0:
    case 8: {
        const std::optional<int> loop = r.Number(90, 91);
        cells[3] = *kind == 0 ? QStringLiteral("Device") : QStringLiteral("I/O Module");
        cells[4] = address;
        // Devices carry the loop counted from 0 and it is shown from 1, so 0 becomes "1". An
        // unreadable loop leaves the cell empty.
        cells[5] = *kind == 0 ? (loop ? QString::number(*loop + 1) : QString()) : QStringLiteral("-");
        cells[6] = zone;
        // Under protocol U these two kinds have the extra byte unless positions 95 to 97 read 255;
        // then the texts stay at their unshifted positions.
        texts(98, u && r.At(95, 97) != QLatin1String("255"), true);
        break;
    }
    case 1:
        cells[3] = QStringLiteral("Unexpected");
        cells[4] = address;
        cells[5] = r.Trimmed(90, 91);
        cells[6] = zone;
        texts(98, u, false);
        break;
    case 2: cells[3] = QStringLiteral("Common"); break;
    case 3: cells[3] = QStringLiteral("Panel"); break;
    case 4:
        cells[3] = QStringLiteral("Zone");
        cells[6] = r.At(92, 94);
        break;
    case 5: cells[3] = QStringLiteral("Loop"); break;
    case 6: {
        QString name;
        // For this kind the positions that hold the address elsewhere hold an input function
        // number.
        if (const auto function = r.Number(85, 87))
            GetInputFunctionName(*function, name);
        cells[3] = QStringLiteral("Panel Input");
        cells[4] = name.trimmed();
        cells[6] = zone;
        texts(format.Version <= kOldLayoutVersion ? 97 : 98, u, true);
        break;
    }
    case 7: {
        const auto output = r.Number(85, 87);
        cells[3] = QStringLiteral("Panel Output");
        // Output numbers are offset by 10 in the name lookup: output 3 asks for name 13.
        cells[4] = output ? GetLocalIOName(*output + 10, format.VariantPanel).trimmed() : QString();
        cells[6] = r.Trimmed(91, 93);
        break;
    }
    case 11: cells[3] = QStringLiteral("Disablement"); break;
    default: break;  // 9, 10, above 11 and a kind that is no number fill none of them
    }

    int start = format.Version <= kOldLayoutVersion ? 152 : 153;
    // With protocol U these kinds may have the date one position later, so the date itself
    // decides. If 20240315 followed by hour 14 stands at 153, reading from 154 gives year 0240,
    // month 31, day 51, which is no date, and 153 is used.
    if (u && kind && (*kind == 0 || *kind == 6 || *kind == 8))
        start = isDate(r, 154) ? 154 : 153;
    // Rearranges yyyymmddhhmm for display: 202403151407 becomes 15/03/2024 14:07.
    cells[9] = r.At(start + 6, start + 7) + QLatin1Char('/') + r.At(start + 4, start + 5) + QLatin1Char('/') +
               r.At(start, start + 3) + QLatin1Char(' ') + r.At(start + 8, start + 9) + QLatin1Char(':') +
               r.At(start + 10, start + 11);
    // trimmed() doesn't remove NULs, so the padding and any NULs sent by the panel are taken out
    // here.
    for (QString& c : cells)
        c.remove(QChar(u'\0'));
    return cells;
}

void TfrmPC::cmdGetEventsClick()
{
    const bool supervising = TimerH->isActive();
    // Stopped while the log is read: a keep-alive from this timer would clear the receive buffer
    // and send its own command between a request and its reply.
    TimerH->stop();
    if (IsDialUpConnected() && IsWaiting())
        return;
    const QString caption = frmTrans ? frmTrans->windowTitle() : QString();
    ReadEventLog();
    if (frmTrans) {
        frmTrans->hide();
        frmTrans->setWindowTitle(caption);
    }
    // ReadEventLog can return early with the window still disabled, so the window and list are
    // restored here whichever way it ended.
    lsvEvent->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (supervising)
        TimerH->start();
}

void TfrmPC::ReadEventLog()
{
    if (cmbEventPanel->count() == 0)
        ScanNetwork();
    // Cleared after the scan, since a cancel left over from earlier would end the loop below
    // before its first event.
    FCancel = false;
    lsvEvent->clear();
    if (cmbEventPanel->currentIndex() < 0) {
        MessageDlg(QStringLiteral("Please select a network panel"), TMsgDlgType::mtInformation, mbOK, this);
        cmbEventPanel->setFocus();
        return;
    }
    FIdleTicks = 0;
    bool ok = false;
    const int node = ServiceEntryNode(cmbEventPanel, ok);
    if (!ok)
        return;
    setEnabled(false);
    TEventFormat format;
    format.Version = versionNumber(ReadProtocolVersion(node));
    format.ProtocolU = gProtocolUEnabled;
    // The node table has one current record, shared with other code, so its position is saved
    // before the search and put back afterwards.
    if (TNetNode* nodes = FNetwork ? Nodes() : nullptr) {
        // Kind 7's names follow the variant mark of the panel asked, never of another panel.
        const int saved = nodes->FRecNo;
        if (nodes->FindNode(node))
            format.VariantPanel = nodes->FRecord.VariantMarker == 0.1;
        nodes->GotoRecord(saved);
    }

    const int countWait = IsDialUpConnected() ? Timeouts.Long : Timeouts.Reply;
    bool counted = SendPacket(quint8(node), kEventCount, QByteArray(1, '\0')) && WaitReply(countWait) && HaveReply();
    int count = 0;
    if (counted) {
        QByteArray text = ReplyData();
        if (const qsizetype z = text.indexOf('\0'); z >= 0)
            text.truncate(z);
        // The conversion also overwrites counted, so a reply that holds no number is reported like
        // a missing one.
        count = text.trimmed().toInt(&counted);
    }
    if (!counted) {
        setEnabled(true);
        MessageDlg(QLatin1String(kTimedOut), TMsgDlgType::mtWarning, mbOK, this);
        return;
    }
    if (count < 1) {
        new QTreeWidgetItem(lsvEvent, QStringList{QStringLiteral("No Events")});
        EndTransfer();
        return;
    }
    // The request's index field holds one byte below 5.0 and two from it: no more events than
    // those can be asked for.
    const bool twoBytes = format.Version >= kTwoByteIndexVersion;
    count = std::min(count, twoBytes ? kTwoByteIndexes : kOneByteIndexes);

    if (frmTrans) {
        frmTrans->setWindowTitle(QStringLiteral("Reading Event Log"));
        frmTrans->SetNodeAddress(node);
        frmTrans->SetDirection(QStringLiteral("Panel"), QStringLiteral("Computer"));
        frmTrans->SetStatusText(QStringLiteral("Panel Data"));
        frmTrans->SetRange(count);
        frmTrans->show();
        frmTrans->raise();
    }
    lsvEvent->setUpdatesEnabled(false);
    // Updates and the window are restored before the message is shown. Rows already read stay in
    // the list.
    auto fail = [&] {
        if (frmTrans)
            frmTrans->hide();
        lsvEvent->setUpdatesEnabled(true);
        setEnabled(true);
        MessageDlg(QLatin1String(kIncomplete), TMsgDlgType::mtWarning, mbOK, this);
    };
    for (int i = 0; i < count; ++i) {
        if (FCancel)
            break;
        if (frmTrans) {
            frmTrans->SetStatusText(QStringLiteral("Event %1 of %2")
                                        .arg(i + 1, 3, 10, QLatin1Char('0'))
                                        .arg(count, 3, 10, QLatin1Char('0')));
            frmTrans->StepProgress();
        }
        QByteArray index;
        if (twoBytes)
            index.append(char(quint8(i >> 8)));
        // High byte first when there are two: event 300 is sent as 01 2C.
        index.append(char(quint8(i & 0xFF)));
        bool replied = false;
        // The same index is sent up to three times; one event that stays unanswered ends the whole
        // read.
        for (int t = 0; t < kEventTries && !replied && !FCancel; ++t)
            replied = SendPacket(quint8(node), kEvent, index) && WaitReply(Timeouts.Reply) && HaveReply();
        // A cancel during the tries leaves replied false too, so it is tested first; otherwise it
        // would be reported as an incomplete log.
        if (FCancel)
            break;
        if (!replied) {
            fail();
            return;
        }
        new QTreeWidgetItem(lsvEvent, EventRowCells(ReplyData(), format));
    }
    lsvEvent->setUpdatesEnabled(true);
    setEnabled(true);
}

// ---- saving the lists ----

void TfrmPC::SaveServiceList(const TListView* list, const QStringList& header, int columns,
                             const QString& emptyWarning)
{
    if (list->topLevelItemCount() == 0) {
        MessageDlg(emptyWarning, TMsgDlgType::mtWarning, mbOK, this);
        return;
    }
    QString path = ChooseSaveFile(this, QStringLiteral("Save Event Log"), QString(),
                                  QStringLiteral("comma seperated values (*.csv)"));
    if (path.isEmpty())
        return;
    // Only a name without a suffix gets one: "log" becomes "log.csv", while "log.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    std::vector<QStringList> lines{header};
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << row->text(c);
        lines.push_back(cells);
    }
    if (!WriteListFile(path, lines))
        MessageDlg(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."), TMsgDlgType::mtError,
                   mbOK, this);
}

void TfrmPC::cmdSaveClick()
{
    // Headings come from the list itself, so the file's columns are named as on screen.
    QStringList header;
    for (int c = 0; c < EventColumns; ++c)
        header << lsvEvent->headerItem()->text(c);
    SaveServiceList(lsvEvent, header, EventColumns, QStringLiteral("There are no events uploaded from panel"));
}

void TfrmPC::cmdSaveAnalogClick()
{
    QStringList header{QStringLiteral("Sensor Type")};
    for (int c = 1; c < 9; ++c)
        header << lstvwAnalog->headerItem()->text(c);
    SaveServiceList(lstvwAnalog, header, 8, QStringLiteral("There are no Analogue Values retrieved from a panel"));
}
