// The Transfer page's commands on the transfer list: Full Compare, Tag, Change, the two Set
// direction buttons, and Synchronize, which sends or reads every ticked panel, restarts the panel
// on the cable last, scans the network again and shows what went wrong.
#include <algorithm>
#include <utility>

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCReplyCursor.h"
#include "model/WNetNode.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"
#include "ui/ZpStrings.h"

namespace {
constexpr int kAttachedNodeTries = 4;
const QString kEqual = QStringLiteral("=");
const QString kArvel = QStringLiteral("Arvel");
const QString kArvelAS = QStringLiteral("Arvel AS");
const QString kCancelled = QStringLiteral("Transfer cancelled, configuration not completely downloaded");
const QString kFailureHeading = QStringLiteral("Error!  - Synchronization Process");
const QString kNotesHeading = QStringLiteral("Synchronization Process - settings the panels do not hold");
const QString kReadNotesHeading =
    QStringLiteral("Synchronization Process - settings the panels do not hold or do not report");
const QString kHelp = QStringLiteral(
    "Help on RI Dururuz : Panels on the left of the list are the panels configured in Pellorin. Panels on the right "
    "are panels physically connected to the PC via their network link or the serial download cable (indicated by a "
    "red icon on the left). Click a Sync checkbox on the left to get the details of that physical panel connected, "
    "and to state that it will be included in the synchronize process. To change the direction, from pc to panel, "
    "or panel to pc, highlight the panel row, and click change, or use the toolbar buttons to set the direction of "
    "all panels. The arrow in the centre column indicates the direction of transfer to be used for that specific "
    "node address. When you want to do the transfer, click the green synchronize button. When the pc and physical "
    "panel data are the same the centre column will show equal.");

QTreeWidgetItem* selectedRow(const TListView* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}
}  // namespace

// What Synchronize takes from a ticked row before any transfer runs.
struct TfrmPC::TSyncRow {
    int Node = 0;
    QString Mark;
    QString Type;  // empty: no panel answered at that address
};

// While Synchronize runs, a close of the window or the application's quit does not cut it off: the
// transfer under way stops as Cancel stops it, the panels after it are left as they are, the panel
// on the cable still gets its held-back restart, the list says what was done and what was not, and
// only then does the window close. A quit goes no further: the program stays, as it does after any
// quit a window refused.
class TfrmPC::TRunHold : public QObject {
public:
    explicit TRunHold(TfrmPC& pc) : m_pc(pc)
    {
        m_pc.FSyncRunning = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TRunHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        m_pc.FSyncRunning = false;
        if (std::exchange(m_pc.FCloseAfterRun, false))
            m_pc.done(m_pc.FCloseResult);
    }
    TRunHold(const TRunHold&) = delete;
    TRunHold& operator=(const TRunHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != QCoreApplication::instance() || e->type() != QEvent::Quit)
            return false;
        e->ignore();
        m_pc.StopRunToClose(QDialog::Rejected);
        return true;
    }

private:
    TfrmPC& m_pc;
};

void TfrmPC::StopRunToClose(int result)
{
    if (!FCloseAfterRun)
        FCloseResult = result;
    FCloseAfterRun = true;
    // An end of programming goes on: it is what leaves the panel running.
    if (!FRestarting) {
        FCancel = true;
        AbortWait();
    }
    if (frmNetFnd && frmNetFnd->isVisible())
        frmNetFnd->FStop = true;
}

QString TfrmPC::LeftPartWayText()
{
    return QStringLiteral("Left part-way, in programming mode: send its configuration again");
}

QString TfrmPC::NotTransferredText()
{
    return QStringLiteral("Not transferred: Synchronize stopped when the window was closed");
}

QString TfrmPC::NeedsSW2Text()
{
    return QStringLiteral(
        "needs the internal processor switch SW2 to be pressed, even if the panel is already in the initialization "
        "sequence.");
}

void TfrmPC::BuildSyncControls(QBoxLayout* transfer, QBoxLayout* buttons)
{
    actFullCompare->setToolTip(QStringLiteral("Compare PC Config with panel network"));
    actTag->setToolTip(
        QStringLiteral("Select or deselect, a checked box means that the panel will be used in the transfer"));
    actChange->setToolTip(QStringLiteral("Change direction of the highlighted node"));
    actSynchronize->setToolTip(QStringLiteral("Synchronize selected panels (A checked box is Yes)"));
    actTag->setEnabled(false);
    actChange->setEnabled(false);

    const std::pair<QToolButton**, const char*> setButtons[] = {{&cmdChangeAllL, "cmdChangeAllL"},
                                                                {&cmdchangeallR, "cmdchangeallR"}};
    for (const auto& [button, name] : setButtons) {
        *button = new QToolButton(tabTransfer);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        (*button)->setMinimumWidth(96);
    }
    // The two captions differ only by the first one's trailing blank; the arrows tell them apart.
    cmdChangeAllL->setText(QStringLiteral("Set direction "));
    cmdChangeAllL->setToolTip(QStringLiteral("Set direction of all panels to get from the connected nodes."));
    cmdChangeAllL->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdchangeallR->setText(QStringLiteral("Set direction"));
    cmdchangeallR->setToolTip(QStringLiteral("Set direction of all panels to send to connected nodes."));
    cmdchangeallR->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    for (QToolButton* b : {cmdChangeAllL, cmdchangeallR})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // After Change, before the stretch that closes the row.
    const int at = buttons->indexOf(cmdChange) + 1;
    buttons->insertWidget(at, cmdChangeAllL);
    buttons->insertWidget(at + 1, cmdchangeallR);

    lblHelp = new QLabel(kHelp, tabTransfer);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setWordWrap(true);
    QFont small = lblHelp->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    lblHelp->setFont(small);
    transfer->insertWidget(transfer->indexOf(lsvTransfere) + 1, lblHelp);

    mnuTag->setText(QStringLiteral("Ta&g (Include this node in the synchronisation process"));
    mnuChange = mnuTransfer->addAction(QStringLiteral("C&hange (change direction of data transfer for this specific node)"));
    mnuChange->setObjectName(QStringLiteral("mnuChange"));
    mnuChange->setEnabled(actChange->isEnabled());
    connect(actChange, &QAction::changed, mnuChange, [this] { mnuChange->setEnabled(actChange->isEnabled()); });
    connect(mnuChange, &QAction::triggered, actChange, &QAction::trigger);

    connect(actFullCompare, &QAction::triggered, this, &TfrmPC::actCompareExecute);
    connect(actTag, &QAction::triggered, this, &TfrmPC::actTagExecute);
    connect(actChange, &QAction::triggered, this, &TfrmPC::actChangeDirectionExecute);
    connect(actSynchronize, &QAction::triggered, this, &TfrmPC::actSyncExecute);
    connect(cmdChangeAllL, &QToolButton::clicked, this, &TfrmPC::cmdChangeAllLClick);
    connect(cmdchangeallR, &QToolButton::clicked, this, &TfrmPC::cmdchangeallRClick);
}

// ---------------------------------------------------------------------------------------------
// The list commands

void TfrmPC::actCompareExecute()
{
    FFullScan = true;
    ScanNetwork();
    FFullScan = false;
    actSynchronize->setEnabled(true);
}

void TfrmPC::actTagExecute()
{
    QTreeWidgetItem* row = selectedRow(lsvTransfere);
    if (!row)
        return;
    SetChecked(row, row->checkState(colSync) != Qt::Checked);
    lsvTransfereSelectItem();
}

void TfrmPC::actChangeDirectionExecute()
{
    QTreeWidgetItem* row = selectedRow(lsvTransfere);
    if (!row) {
        actChange->setEnabled(false);
        return;
    }
    const QString mark = row->text(colMark);
    if (mark == SendToPanelArrow() || mark == kEqual)
        row->setText(colMark, ReadFromPanelArrow());
    else if (mark == ReadFromPanelArrow() && !IsDialUpConnected())
        row->setText(colMark, SendToPanelArrow());
    // Chosen again, so the selection's buttons and checks follow the new mark.
    lsvTransfere->clearSelection();
    row->setSelected(true);
}

void TfrmPC::SetAllDirections(const QString& mark)
{
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lsvTransfere->topLevelItem(i);
        if (!row->text(colType).isEmpty() && !row->text(colPanel).isEmpty())
            row->setText(colMark, mark);
    }
}

void TfrmPC::cmdChangeAllLClick() { SetAllDirections(ReadFromPanelArrow()); }

// Also over a dial-up connection: Synchronize refuses such rows when it comes to them.
void TfrmPC::cmdchangeallRClick() { SetAllDirections(SendToPanelArrow()); }

// ---------------------------------------------------------------------------------------------
// Synchronize

std::vector<TfrmPC::TSyncRow> TfrmPC::CheckedRows() const
{
    std::vector<TSyncRow> rows;
    for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lsvTransfere->topLevelItem(i);
        if (row->checkState(colSync) == Qt::Checked)
            rows.push_back({RowNode(row), row->text(colMark), row->text(colType)});
    }
    return rows;
}

// One panel's send or read. A Cancel ends that panel with its line and the run goes on; one that
// came after the transfer's last look for it must not end the next panel instead.
void TfrmPC::SyncTransfer(int node, bool read)
{
    if (!FOpen)
        return;
    if (FCloseAfterRun) {
        AddFailureLine(NodeHead(node) + NotTransferredText());
        return;
    }
    const qsizetype before = FFailures->size();
    bool cancelled = false;
    QMetaObject::Connection watch;
    // A Cancel during an end of programming stops nothing: the panel is programmed whole.
    if (frmTrans)
        watch = connect(frmTrans, &TfrmTrans::CancelRequested, this,
                        [this, &cancelled] { cancelled = cancelled || !FRestarting; });
    FSendLeftPartWay = false;
    if (read) {
        FPanelsRead = true;
        ReadNodeFromPanel(node);
    } else {
        SendConfiguration(node);
    }
    disconnect(watch);
    if (FCancel) {
        cancelled = true;
        EndTransfer();
    }
    if (cancelled && !FFailures->mid(before).contains(NodeHead(node) + kCancelled))
        AddFailureLine(NodeHead(node) + kCancelled);
    if (!read && FSendLeftPartWay)
        AddFailureLine(NodeHead(node) + LeftPartWayText());
    setEnabled(false);
}

void TfrmPC::actSyncExecute()
{
    const TRunHold hold(*this);
    // 1 to 3: a clean start.
    raise();
    activateWindow();
    if (frmStrings)
        frmStrings->Clear();
    ClearCreatedEntries();
    // No supervision tick while the run works: the keep-alive would go out between transfers.
    tmrPause->stop();
    TimerH->stop();
    setEnabled(false);
    FSynchronizing = true;
    FFailures = QStringList();
    FNotes.clear();
    FRestartPending = false;

    // Which ticked rows are sent: step 6 sends the other kinds of panel, "=" too (the user ticked
    // it to have it sent), step 7 the main panels marked for sending.
    const std::vector<TSyncRow> rows = CheckedRows();
    const auto isMainPanel = [](const TSyncRow& row) { return row.Type == kArvel || row.Type == kArvelAS; };
    const auto sentFirst = [&](const TSyncRow& row) {
        return row.Mark != ReadFromPanelArrow() && !row.Type.isEmpty() && !isMainPanel(row);
    };
    const auto sentLater = [&](const TSyncRow& row) { return row.Mark == SendToPanelArrow() && isMainPanel(row); };

    // A send that some panels would take and others refuse part-way is worse than none: it is
    // refused whole before the first frame, reads included, with its one line.
    if (std::any_of(rows.begin(), rows.end(), [&](const TSyncRow& r) { return sentFirst(r) || sentLater(r); }))
        if (const QString refused = GroupNumberRefusal(); !refused.isEmpty()) {
            AddFailureLine(refused);
            FSynchronizing = false;
            setEnabled(true);
            ShowSyncFailures();
            tmrPause->start(DialUpTimes.Pause);
            return;
        }

    // 4: the panel on the cable; none answering leaves the number as it was.
    for (int t = 0; t < kAttachedNodeTries && FOpen; ++t)
        if (AskAttachedNode())
            break;

    // 5: reading over a telephone line leaves the access codes behind.
    for (const TSyncRow& row : rows)
        if (row.Mark == ReadFromPanelArrow() && IsDialUpConnected()) {
            MessageDlg(QStringLiteral("Warning! Access Codes will NOT be downloaded from Panel for Security Reasons, "
                                      "and will be Defaults"),
                       TMsgDlgType::mtWarning, mbOK, this);
            break;
        }

    // 6: the other kinds of panel go first, main panels after them.
    const auto dialUp = [this] { return IsDialUpConnected() || !imgPhone->isHidden(); };
    if (!dialUp())
        for (const TSyncRow& row : rows)
            if (sentFirst(row))
                SyncTransfer(row.Node, false);

    // 7: reads, and the main panels' sends, in list order.
    for (const TSyncRow& row : rows) {
        if (!FOpen)
            break;
        if (row.Mark == ReadFromPanelArrow()) {
            SyncTransfer(row.Node, true);
        } else if (row.Mark == SendToPanelArrow() && dialUp()) {
            MessageDlg(QStringLiteral("Cannot Upload to a Panel when using a Dial-Up Connection"),
                       TMsgDlgType::mtInformation, mbOK, this);
            // The panels read before the refused row are read whole: what they kept is resolved
            // and what went wrong is shown, as at the run's end.
            ResolveUnresolvedMembers();
            FSynchronizing = false;
            tmrPause->start(DialUpTimes.Pause);
            setEnabled(true);
            if (frmTrans)
                frmTrans->hide();
            if (FOpen)
                show();
            if (!FCloseAfterRun)
                ScanNetwork();
            FCancel = false;
            if (FOpen)
                ShowSyncFailures();
            return;
        } else if (sentLater(row)) {
            SyncTransfer(row.Node, false);
        }
    }

    // The members a panel read earlier could not resolve may sit on a panel read after it.
    ResolveUnresolvedMembers();

    // 8: the panel on the cable restarts once the panels behind it are done, also after a close.
    if (FRestartPending && FAttachedNode >= 1 && FAttachedNode <= 64 && !EndProgramMode(FAttachedNode))
        AddFailureLine(NodeHead(FAttachedNode) + NeedsSW2Text());
    FRestartPending = false;

    // 9: what the network holds now.
    FSynchronizing = false;
    FCancel = false;
    if (frmTrans)
        frmTrans->hide();
    if (!FOpen)
        return;
    // Closing: what the run did is told, and the window goes without a scan.
    if (FCloseAfterRun) {
        ShowSyncFailures();
        return;
    }
    setEnabled(true);
    FFullScan = true;
    ScanNetwork();
    FFullScan = false;
    if (!FOpen)
        return;
    show();
    MarkEqualTexts();

    // 10 and 11.
    ShowSyncFailures();
    tmrPause->start(DialUpTimes.Pause);

    // 12: the variant panel identified last carries the variant marker. It goes on that panel's
    // own record: whichever record the scan left current may be another panel's.
    if (FPanelType == VariantPanelType)
        if (TNetNode* nodes = Nodes(); nodes && nodes->FindNode(FIdentifiedNode))
            nodes->SetVariantMarker();
}

void TfrmPC::ShowSyncFailures()
{
    const QStringList failures = FFailures ? *FFailures : QStringList();
    if ((failures.isEmpty() && FNotes.empty()) || !frmStrings)
        return;
    // The notes follow the failures, after a blank line; alone they are no error.
    QStringList lines = failures;
    if (!lines.isEmpty() && !FNotes.empty())
        lines << QString();
    const qsizetype notesFrom = lines.size();
    lines << NoteLines(FNotes);
    const bool readNotes = std::any_of(FNotes.begin(), FNotes.end(),
                                       [](const TPanelNote& n) { return n.Verb == QLatin1String(kNotReportedVerb); });
    // In one go, so the list opens at its first line.
    frmStrings->SetReport(!failures.isEmpty() ? kFailureHeading : readNotes ? kReadNotesHeading : kNotesHeading, lines,
                          notesFrom);
    frmStrings->cmdRemove->hide();
    frmStrings->cmdcancel->hide();
    frmStrings->cmdOK->show();
    ShowModal(frmStrings);
}
