// The network scan and the transfer list: which panels the project configures and which answer on
// the panel network, side by side, with the direction a synchronisation would copy; and what a
// selection, a click or a ticked row does in that list.
#include <cmath>
#include <limits>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidgetItem>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpLeftInProgramming.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "model/TimeStamp.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"
#include "platform/LocaleText.h"

namespace {
constexpr int kFirstNode = 1;
constexpr int kLastNode = 64;
constexpr int kNodeRole = Qt::UserRole;
// On the mark's cell of a configured panel's row: the project panel's change time.
constexpr int kPCTimeRole = Qt::UserRole + 1;
constexpr double kVariantMarker = 0.1;
const QString kPanelFound = QStringLiteral("(Panel Found)");
const QString kFetching = QStringLiteral("Fetching...");
const QString kNoDate = QStringLiteral("00/00/0000 00:00");

bool isArrow(const QString& mark) { return mark == TfrmPC::SendToPanelArrow() || mark == TfrmPC::ReadFromPanelArrow(); }

// A row of a panel that answered has every column.
bool listsFoundPanel(const QTreeWidgetItem* row) { return !row->text(TfrmPC::colType).isEmpty(); }

// Equal dates say nothing of a panel a send left in programming mode: it kept the date it had.
// Asked whenever a mark is set, since a send may have left it so after the row was made.
bool mayShowEqual(const QTreeWidgetItem* row)
{
    const QVariant pcTime = row->data(TfrmPC::colMark, kPCTimeRole);
    return !pcTime.isValid() || !listsFoundPanel(row) ||
           !LeftInProgramming::Holds(TfrmPC::RowNode(row), pcTime.toDouble());
}

QIcon attachedIcon() { return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon); }
}  // namespace

QString TfrmPC::PanelTypeName(int panelType)
{
    switch (panelType) {
    case 1:
    case 7: return QStringLiteral("Arvel");
    case 3: return QStringLiteral("LCD");
    case 4: return QStringLiteral("Annun.");
    case 8: return QStringLiteral("Arvel AS");
    case 16: return QStringLiteral("Qerin TX-1");
    case 17: return QStringLiteral("Qerin TX-2");
    default: return QStringLiteral("?");
    }
}

// Every caption and every text a row can hold shows whole: the dates, the marks, the type names,
// the texts of a found or fetching panel, and a name of the longest length in average letters.
void TfrmPC::SizeTransferColumns()
{
    QTreeWidget* list = lsvTransfere;
    const QFontMetrics metrics(list->font());
    QStyle* style = list->style();
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 6;
    auto widest = [&](const QStringList& texts) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, metrics.horizontalAdvance(t));
        return w + margin;
    };
    QStringList types;
    for (int code = 0; code <= 17; ++code)
        types << PanelTypeName(code);
    const QString date = ConfigDateText(StampOf(QDate(2024, 12, 28), QTime(20, 58)));
    const QString name(int(sizeof(std::declval<RNodeRec&>().Name.Data)), QLatin1Char('n'));
    const int sync = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list) + list->iconSize().width() + 2 * margin;
    const int widths[] = {sync,
                          widest({QString::number(kLastNode)}),
                          widest({name}),
                          widest({date, kNoDate}),
                          widest({SendToPanelArrow(), ReadFromPanelArrow(), QStringLiteral("="), QStringLiteral("!")}),
                          widest({name, kPanelFound, kFetching, QStringLiteral("?)")}),
                          widest({date, kNoDate, kFetching}),
                          widest(types)};
    int total = 0;
    for (int c = 0; c < int(std::size(widths)); ++c) {
        list->setColumnWidth(c, std::max(widths[c], list->header()->sectionSizeHint(c)));
        total += list->columnWidth(c);
    }
    // The window widens to show every column beside a full list's scroll bar.
    list->setMinimumWidth(total + 2 * list->frameWidth() + style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
}

// A time that is no number or does not fit counts as none.
int TfrmPC::Thousandths(double stamp)
{
    const double scaled = std::trunc(stamp * 1000.0);
    if (!std::isfinite(scaled) || scaled > std::numeric_limits<qint32>::max() ||
        scaled < std::numeric_limits<qint32>::min())
        return 0;
    return int(scaled);
}

// "dd/mm/yyyy hh:mm AM/PM" with the system's own date and time separators. The stamp's fields are
// shown as they are: the local clock may have no such time (the hour it skips in spring).
QString TfrmPC::ConfigDateText(double stamp)
{
    const TStampFields at = StampFields(stamp);
    if (!at.IsValid())
        return QString();
    const auto digits = [](int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
    const QChar date = DateSeparator();
    const QChar time = TimeSeparator();
    const int hour = at.Time.hour();
    return digits(at.Date.day(), 2) + date + digits(at.Date.month(), 2) + date + digits(at.Date.year(), 4) + u' '
           + digits(hour % 12 == 0 ? 12 : hour % 12, 2) + time + digits(at.Time.minute(), 2)
           + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

int TfrmPC::RowNode(const QTreeWidgetItem* row) { return row ? row->data(colSync, kNodeRole).toInt() : 0; }

bool TfrmPC::ListsPanelFound(int node) const
{
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lsvTransfere->topLevelItem(i);
        if (RowNode(row) == node && listsFoundPanel(row))
            return true;
    }
    return false;
}

void TfrmPC::SetChecked(QTreeWidgetItem* row, bool checked)
{
    FSettingChecks = true;
    row->setCheckState(colSync, checked ? Qt::Checked : Qt::Unchecked);
    FSettingChecks = false;
}

void TfrmPC::QueueListAction(void (TfrmPC::*action)())
{
    // After the list has finished with the click or key, so a box it ticks is seen ticked.
    QTimer::singleShot(0, this, [this, action] { (this->*action)(); });
}

// ---------------------------------------------------------------------------------------------
// The scan

void TfrmPC::ScanNetwork()
{
    LoadVirtualPanelAssignments();
    actSynchronize->setEnabled(false);
    FCancel = false;
    FLastWaitOK = true;
    ClearRx();
    if (!PortOpen()) {
        OpenChosenPort();
        return;
    }
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearTransferLists();
    if (frmNetFnd) {
        frmNetFnd->setWindowTitle(QStringLiteral("Searching..."));
        frmNetFnd->dxfLabel1->setText(QStringLiteral("Searching Panel Network..."));
        // Above this window, which is modal: the Stop button must take clicks.
        frmNetFnd->setWindowModality(Qt::ApplicationModal);
        frmNetFnd->SetAddressRange(kFirstNode, kLastNode);
        frmNetFnd->show();
    }
    FSyncPossible = false;
    bool attachedAsked = false;
    auto stopped = [] { return frmNetFnd && frmNetFnd->FStop; };
    auto transferShowing = [] { return frmTrans && frmTrans->isVisible(); };

    for (int node = kFirstNode; node <= kLastNode && !stopped(); ++node) {
        if (frmNetFnd) {
            frmNetFnd->ShowPanelNumber(node);
            frmNetFnd->raise();
        }
        TNetNode* nodes = Nodes();
        bool configured = nodes && nodes->FindNode(node);
        const double pcTime = configured ? nodes->FRecord.ChangeTime : 0;
        const QString pcName = configured ? nodes->FRecord.Name.str() : QString();
        double panelTime = 0;
        if (stopped())
            break;
        bool found = IdentifyPanel(node, false, Timeouts.Scan);
        if (!found && node == kFirstNode) {
            if (stopped() || transferShowing())
                break;
            found = IdentifyPanel(node, false, Timeouts.Scan);
            if (stopped() || transferShowing())
                break;
        }
        // An identification cut short by Stop says nothing about the address.
        if (stopped())
            break;
        QString name;
        if (found) {
            const QString version = FFullScan ? QString::fromLatin1(ReadCommsVersion(node, false)) : QStringLiteral("4.0");
            const QString head = QStringLiteral("Node ") + QString::number(node) + QStringLiteral(" ");
            if (version.isEmpty()) {
                AddFailureLine(head + QStringLiteral("Time out retrieving comms version"));
                break;
            }
            bool ok = false;
            const double v = StrToFloatLenient(version, &ok);
            if (!ok) {
                AddFailureLine(head + QStringLiteral("Invalid Comms Protocol."));
                break;
            }
            FProtocolVersion = v;
            FOldProtocol = v < ClientProtocolVersion;
            if (FAttachedNode == 0 && !attachedAsked) {
                attachedAsked = true;
                AskAttachedNode();
            }
            if (FFullScan) {
                name = QString::fromLatin1(ReadPanelName(node));
                panelTime = ReadPanelClock(node);
            }
            const QString item = QString::asprintf("%.2d", node) + QLatin1Char(' ') + name;
            for (QComboBox* list : {cmbEventPanel, cmbVPanel, cmbAnalog})
                list->addItem(item);
        }
        for (const TVirtualAssignment& a : FVirtualAssignments)
            if (a.PanelNumber == node)
                configured = found = false;
        if (configured || found)
            AddTransferRow(node, configured ? &pcName : nullptr, found, pcTime, panelTime, name);
        if (found && frmNetFnd) {
            auto* seen = new QTreeWidgetItem(frmNetFnd->lstView, {QString::asprintf("%.2d", node)});
            seen->setIcon(0, attachedIcon());
            frmNetFnd->lstView->setCurrentItem(seen);
            frmNetFnd->lstView->scrollToItem(seen);
        }
    }
    FinishScan();
}

// 0x6B to the panel on the cable: the node number it answers with is the attached node.
bool TfrmPC::AskAttachedNode()
{
    if (!SendPacket(AttachedPanel, PanelCmd::AttachedNodeRequest, QByteArray(1, '\0')))
        return false;
    if (!WaitReply(Timeouts.Reply) || !HaveReply() || !FromAsked(AttachedPanel))
        return false;
    FAttachedNode = FRxBuf[0];
    return true;
}

void TfrmPC::AddTransferRow(int node, const QString* pcName, bool found, double pcTime, double panelTime,
                            const QString& name)
{
    const bool configured = pcName != nullptr;
    const int pc = Thousandths(pcTime);
    const int panel = Thousandths(panelTime);
    // Whatever its date, a panel that holds part of the project's configuration wants the rest of
    // it, also over a telephone line, where a send is refused: reading it would bring the part
    // into the project.
    const bool leftInProgramming = configured && found && LeftInProgramming::Holds(node, pcTime);
    QString mark;
    if (leftInProgramming)
        mark = SendToPanelArrow();
    else if (pc > panel)
        mark = !found ? QStringLiteral("!") : IsDialUpConnected() ? ReadFromPanelArrow() : SendToPanelArrow();
    else if (panel > pc)
        mark = ReadFromPanelArrow();
    else
        mark = configured ? QStringLiteral("=") : ReadFromPanelArrow();
    if (isArrow(mark))
        FSyncPossible = true;

    FSettingChecks = true;
    auto* row = new QTreeWidgetItem(lsvTransfere);
    row->setCheckState(colSync, Qt::Unchecked);
    row->setData(colSync, kNodeRole, node);
    row->setText(colNode, QString::number(node));
    if (configured) {
        row->setText(colPCConfig, *pcName);
        row->setText(colPCModified, ConfigDateText(pcTime));
    }
    row->setText(colMark, mark);
    if (configured)
        row->setData(colMark, kPCTimeRole, pcTime);
    if (found) {
        row->setText(colPanel, FFullScan ? name : kPanelFound);
        row->setText(colPanelModified, !FFullScan ? QString() : panelTime == 0 ? kNoDate : ConfigDateText(panelTime));
        row->setText(colType, PanelTypeName(FPanelType));
    }
    if (node == FAttachedNode)
        row->setIcon(colSync, attachedIcon());
    FSettingChecks = false;
}

void TfrmPC::FinishScan()
{
    // No row is chosen until the user chooses one.
    lsvTransfere->setCurrentItem(nullptr);
    lsvTransfere->clearSelection();
    // The attached node may have been learnt after the rows before it were made. The icon is no
    // tick of the user's.
    FSettingChecks = true;
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lsvTransfere->topLevelItem(i);
        row->setIcon(colSync, RowNode(row) == FAttachedNode && FAttachedNode != 0 ? attachedIcon() : QIcon());
    }
    FSettingChecks = false;
    actSynchronize->setEnabled(FSyncPossible);
    cmdSyncTime->setEnabled(FSyncPossible);
    actTag->setEnabled(FSyncPossible);
    if (!FSyncPossible)
        actChange->setEnabled(false);
    if (frmNetFnd) {
        frmNetFnd->hide();
        frmNetFnd->setWindowModality(Qt::NonModal);
        frmNetFnd->FStop = false;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // The focus would otherwise land on the list and choose a row for the user.
    cmdClose->setFocus();
    MarkEqualTexts();
}

void TfrmPC::MarkEqualTexts()
{
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lsvTransfere->topLevelItem(i);
        if (listsFoundPanel(row) && row->text(colPanel) != kPanelFound && mayShowEqual(row) &&
            row->text(colPCModified) == row->text(colPanelModified))
            row->setText(colMark, QStringLiteral("="));
    }
}

// ---------------------------------------------------------------------------------------------
// The list's events

void TfrmPC::lsvTransfereSelectItem()
{
    const QList<QTreeWidgetItem*> selected = lsvTransfere->selectedItems();
    if (selected.isEmpty()) {
        actChange->setEnabled(false);
        actTag->setText(QStringLiteral("Tag"));
        actTag->setEnabled(false);
        return;
    }
    QTreeWidgetItem* row = selected.first();
    actChange->setEnabled(!row->text(colPCConfig).trimmed().isEmpty());
    if (isArrow(row->text(colMark))) {
        actTag->setEnabled(true);
        actSynchronize->setEnabled(true);
        cmdSyncTime->setEnabled(true);
        actTag->setText(row->checkState(colSync) == Qt::Checked ? QStringLiteral("UnTag") : QStringLiteral("Tag"));
    } else {
        actTag->setText(QStringLiteral("Tag"));
        actTag->setEnabled(false);
    }
    if (listsFoundPanel(row))
        CheckPanelType(row);
}

// A project panel whose kind the panel's type contradicts cannot be transferred: the window closes.
bool TfrmPC::CheckPanelType(QTreeWidgetItem* row)
{
    TNetNode* nodes = Nodes();
    if (!nodes)
        return true;
    const int node = row->text(colNode).toInt();
    const QString type = row->text(colType);
    for (bool more = nodes->First(); more; more = nodes->Next(nodes->FRecNo)) {
        if (nodes->FRecord.NodeNumber != node)
            continue;
        const bool variant = nodes->FRecord.VariantMarker == kVariantMarker;
        const bool wrong = variant ? type != u"Arvel AS"
                                   : type != u"Arvel" && type != u"?" && type != u"LCD";
        if (wrong) {
            MessageDlg(QStringLiteral("Incorrect panel type. Cannot transfer. Please check you configuration"),
                       TMsgDlgType::mtCustom, mbOK, this);
            SetChecked(row, false);
            done(mrCancel);
            return false;
        }
    }
    return true;
}

void TfrmPC::UncheckIdleRows()
{
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lsvTransfere->topLevelItem(i);
        if (!isArrow(row->text(colMark)) && row->checkState(colSync) != Qt::Unchecked)
            SetChecked(row, false);
    }
}

void TfrmPC::lsvTransfereClick()
{
    UncheckIdleRows();
    actChange->setEnabled(true);
}

void TfrmPC::lsvTransfereKeyPress() { UncheckIdleRows(); }

void TfrmPC::lsvTransfereMouseDown(QTreeWidgetItem* row)
{
    if (FListBusy) {
        // A tick made while another row's panel is being asked stays the user's: its own panel is
        // asked once that fetch is over.
        if (row) {
            lsvTransfere->setCurrentItem(row);
            if (row->checkState(colSync) == Qt::Checked)
                FTicksWaiting.emplace_back(lsvTransfere->indexFromItem(row));
        }
        return;
    }
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = lsvTransfere->topLevelItem(i);
        if (!listsFoundPanel(r))
            continue;
        for (int c : {int(colPanel), int(colPanelModified)})
            if (r->text(c) == kFetching)
                r->setText(c, QString());
    }
    if (!row)
        return;
    if (!row->isSelected())
        lsvTransfere->setCurrentItem(row);
    if (row->checkState(colSync) == Qt::Checked)
        FetchDetails(row);
    FetchTicksWaiting();
    UncheckIdleRows();
}

void TfrmPC::FetchTicksWaiting()
{
    while (!FTicksWaiting.empty()) {
        const QPersistentModelIndex index = FTicksWaiting.front();
        FTicksWaiting.erase(FTicksWaiting.begin());
        // The row may have gone meanwhile (a new scan, the window closing), or been unticked.
        QTreeWidgetItem* row = index.isValid() && FOpen ? lsvTransfere->itemFromIndex(index) : nullptr;
        if (row && row->checkState(colSync) == Qt::Checked)
            FetchDetails(row);
    }
}

bool TfrmPC::FetchPause()
{
    if (FetchPauseMs > 0) {
        QEventLoop pause;
        QTimer::singleShot(FetchPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return FOpen && !StopRequested();
}

void TfrmPC::FetchDetails(QTreeWidgetItem* row)
{
    for (QAction* a : {actTag, actSynchronize, actFullCompare, mnuTag})
        a->setEnabled(false);
    cmdSyncTime->setEnabled(false);
    lsvTransfere->setCursor(Qt::WaitCursor);
    FListBusy = true;
    // The row may go while the panel is asked (a new scan, the window closing).
    QPersistentModelIndex index = lsvTransfere->indexFromItem(row);
    auto alive = [&] { return index.isValid() && FOpen; };
    if (listsFoundPanel(row) && (row->text(colPanel) == kPanelFound || row->text(colPanel) == u"?")) {
        const int node = RowNode(row);
        row->setText(colPanel, kFetching);
        bool going = FetchPause() && alive();
        if (going) {
            row->setText(colPanelModified, kFetching);
            going = FetchPause() && alive();
        }
        if (going) {
            const QString name = QString::fromLatin1(ReadPanelName(node));
            going = alive();
            if (going) {
                row->setText(colPanel, name.isEmpty() ? QStringLiteral("?)") : name);
                going = FetchPause() && alive();
            }
        }
        if (going) {
            const double date = ReadPanelClock(node);
            going = alive() && FetchPause() && alive();
            if (going) {
                row->setText(colPanelModified, QStringLiteral("?"));
                if (date != 0)
                    row->setText(colPanelModified, ConfigDateText(date));
                if (row->text(colPanel) != kPanelFound && mayShowEqual(row) &&
                    row->text(colPCModified) == row->text(colPanelModified))
                    row->setText(colMark, QStringLiteral("="));
            }
        }
    }
    // However the fetch ended, the list is usable again with the buttons its selection gives.
    lsvTransfere->unsetCursor();
    FListBusy = false;
    actFullCompare->setEnabled(true);
    actSynchronize->setEnabled(FSyncPossible);
    cmdSyncTime->setEnabled(FSyncPossible);
    lsvTransfereSelectItem();
}
