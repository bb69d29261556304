#include "reports/ZpPrint.h"

#include <utility>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "model/RecordFile.h"
#include "model/TextCodec.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/StatusBar.h"
#include "platform/FreedMemory.h"
#include "reports/ZpReportPrint.h"
#include "reports/ZpReportView.h"
#include "ui/ZpLoad.h"
#include "ui/ZpNavigatorView.h"

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 16;
const QString kReportFileName = QStringLiteral("Print.htm");

// The wait window as a build or a print leaves it: hidden, and as modal as it was before.
class TWaitWindowScope {
public:
    TWaitWindowScope() : m_modality(frmLoad ? frmLoad->windowModality() : Qt::NonModal) {}
    ~TWaitWindowScope()
    {
        if (frmLoad) {
            frmLoad->hide();
            frmLoad->setWindowModality(m_modality);
        }
    }
    TWaitWindowScope(const TWaitWindowScope&) = delete;
    TWaitWindowScope& operator=(const TWaitWindowScope&) = delete;

private:
    Qt::WindowModality m_modality;
};

// Indents the option items under their panel, as the list's indent levels show them.
class TIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(index.data(kIndentRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(index.data(kIndentRole).toInt() * kIndentPixels, 0);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(index.data(kIndentRole).toInt() * kIndentPixels, 0, 0, 0);
        return QStyledItemDelegate::editorEvent(event, model, shifted, index);
    }
};

int ModuleIcon(int moduleType)
{
    switch (moduleType) {
    case 1: return 3;
    case 2: case 8: case 9: case 32: return 29;
    case 3: return 46;
    case 4: case 15: return 47;
    case 5: return 49;
    case 6: return 57;
    case 7: return 76;
    case 16: return 53;
    default: return -1;
    }
}
}  // namespace

TfrmPrint::TfrmPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Network Config"));
    resize(876, 600);
    FPanelLabels.fill(kNoPanelLabel);

    actBack = new QAction(QStringLiteral("Back"), this);
    actBack->setToolTip(QStringLiteral("Back to Pellorin"));
    actPrint = new QAction(QStringLiteral("Print"), this);
    actPrint->setToolTip(QStringLiteral("Print Current View"));
    actPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    actRefresh = new QAction(QStringLiteral("Refresh"), this);
    // Padded on the tool bar only: in the menus the spaces would stand it off from the other items.
    actRefresh->setIconText(QStringLiteral(" Refresh "));
    actRefresh->setToolTip(QStringLiteral("Refresh Pre View"));
    actPrintSetup = new QAction(QStringLiteral("Print Setup"), this);
    actSave = new QAction(QStringLiteral("Save"), this);
    actSave->setToolTip(QStringLiteral("Save Network as Rich Text"));
    actCheckAll = new QAction(QStringLiteral("Check All"), this);
    actHelp = new QAction(QStringLiteral("Help"), this);
    actHelp->setToolTip(QStringLiteral("Print Preview Help"));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // The window has no edit control for these to act on; they stay for the pop-up menu's sake.
    actSelectAll = new QAction(QStringLiteral("Select All"), this);
    actCopy = new QAction(QStringLiteral("Copy"), this);
    addAction(actPrint);
    addAction(actHelp);

    connect(actBack, &QAction::triggered, this, [this] { done(mrOk); });
    connect(actPrint, &QAction::triggered, this, [this] { actPrintExecute(); });
    connect(actRefresh, &QAction::triggered, this, [this] { actRefreshExecute(); });
    connect(actPrintSetup, &QAction::triggered, this, [this] { actPrintSetupExecute(); });
    connect(actSave, &QAction::triggered, this, [this] { cmdsavehtmClick(); });
    connect(actCheckAll, &QAction::triggered, this, [this] { mnuCheckAllClick(); });
    connect(actHelp, &QAction::triggered, this, [this] { actHelpExecute(); });

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->addAction(actBack);
    file->addAction(actPrint);
    file->addAction(actRefresh);
    file->addAction(actPrintSetup);

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar->addAction(actBack);
    ToolBar->addAction(actPrint);
    ToolBar->addAction(actRefresh);
    ToolBar->addAction(actSave);
    ToolBar->addWidget(new QLabel(QStringLiteral("    Font Size"), ToolBar));
    cmbSize = new QComboBox(ToolBar);
    cmbSize->addItems({QStringLiteral("Normal"), QStringLiteral("Medium"), QStringLiteral("Large"),
                       QStringLiteral("Extra Large")});
    ToolBar->addWidget(cmbSize);
    connect(cmbSize, &QComboBox::currentIndexChanged, this, [this] { BuildReport(); });

    // The list and its one column's heading above it.
    auto* options = new QWidget(this);
    options->setFixedWidth(185);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->setSpacing(0);
    auto* headings = new QStandardItemModel(0, 1, options);
    headings->setHorizontalHeaderLabels({QStringLiteral("Print Options")});
    hdrOptions = new QHeaderView(Qt::Horizontal, options);
    hdrOptions->setObjectName(QStringLiteral("hdrOptions"));
    hdrOptions->setModel(headings);
    hdrOptions->setSectionsClickable(false);
    hdrOptions->resizeSection(0, 165);
    // A line of heading over the list: alone in a layout, a header view is as tall as a scroll
    // area's scroll bars, which it never shows.
    hdrOptions->setFixedHeight(hdrOptions->sizeHint().height());
    optionsLayout->addWidget(hdrOptions);
    lsvOptions = new QListWidget(options);
    lsvOptions->setObjectName(QStringLiteral("lsvOptions"));
    optionsLayout->addWidget(lsvOptions, 1);
    lsvOptions->setItemDelegate(new TIndentDelegate(lsvOptions));
    lsvOptions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvOptions->setContextMenuPolicy(Qt::ActionsContextMenu);
    lsvOptions->addActions({actPrint, actRefresh, actCheckAll, actSelectAll, actCopy});
    // Only a changed tick rebuilds: a click that ticks nothing leaves the report as it is.
    connect(lsvOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (FFilling)
            return;
        if (IsHeading(item))
            TickUnderHeading(item);
        ShowHeadingTicks();
        BuildReport();
    });

    WebBrowser = new TReportView(this);
    lblWait = new QLabel(QStringLiteral("Please Wait..."), this);
    lblWait->setAlignment(Qt::AlignCenter);
    lblWait->setStyleSheet(QStringLiteral("background: white"));
    pnlBrowser = new QStackedWidget(this);
    auto* margins = new QWidget(this);
    // Grey for the margins only: a style sheet without a selector would colour the page too.
    margins->setObjectName(QStringLiteral("pnlMargins"));
    margins->setStyleSheet(QStringLiteral("#pnlMargins { background: #C0C0C0 }"));
    auto* marginLayout = new QVBoxLayout(margins);
    marginLayout->setContentsMargins(25, 10, 25, 10);
    marginLayout->addWidget(WebBrowser);
    pnlBrowser->addWidget(margins);
    pnlBrowser->addWidget(lblWait);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(options);
    splitter->addWidget(pnlBrowser);
    splitter->setStretchFactor(1, 1);

    StatusBar = new TStatusBar({400}, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(ToolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusBar);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfrmPrint::~TfrmPrint() = default;

QString TfrmPrint::GetReportFileName() const
{
    return FReportFolder + u'/' + kReportFileName;
}

int TfrmPrint::ReportFontSize() const
{
    const int index = cmbSize->currentIndex();
    return index >= 0 && index <= 3 ? index + 1 : 1;
}

void TfrmPrint::SetupForPanel(TNetwork& network, int panelRecNo)
{
    FNetwork = &network;
    FPanelLabels.fill(kNoPanelLabel);
    FillOptions(panelRecNo);
}

QListWidgetItem* TfrmPrint::AddOption(const QString& caption, const QString& key, int icon, int indent, bool ticked)
{
    auto* item = new QListWidgetItem(caption, lsvOptions);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(kKeyRole, key);
    item->setData(kIndentRole, indent);
    if (icon >= 0)
        item->setIcon(TNavigatorView::Picture(icon));
    return item;
}

void TfrmPrint::AddLoopOptions(int panelRecNo, int loopOffset, bool ticked)
{
    TLoop& loops = *FNetwork->FNodes->FLoops;
    for (bool ok = loops.FindFirstOfNode(panelRecNo); ok; ok = loops.FindNextOfNode(panelRecNo))
        AddOption(QStringLiteral("Loop ") + QString::number(int(loops.FRecord.LoopNumber) + loopOffset + 1),
                  QStringLiteral("C") + QString::number(loops.FRecNo), 2, 1, ticked);
}

void TfrmPrint::AddModuleOptions(int panelRecNo, bool ticked)
{
    TIOModule& modules = *FNetwork->FNodes->FIOModules;
    for (bool ok = modules.FindFirstOfNode(uint16_t(panelRecNo)); ok; ok = modules.FindNextOfNode(uint16_t(panelRecNo)))
        AddOption(modules.FRecord.Name.str() + QStringLiteral(" - ") + QString::number(modules.FRecord.Address),
                  QStringLiteral("H") + QString::number(modules.FRecord.RecNo), ModuleIcon(modules.FRecord.ModuleType), 1,
                  ticked);
}

void TfrmPrint::FillOptions(int panelRecNo)
{
    FFilling = true;
    lsvOptions->clear();
    const bool single = GetProductMode() == 1;
    TNetNode& nodes = *FNetwork->FNodes;
    for (int node = 1; node <= 64; ++node) {
        if (!nodes.FindNode(node))
            continue;
        const RNodeRec p = nodes.FRecord;
        const int recNo = nodes.FRecNo;
        const bool repeater = p.Protocol == 'L';
        AddOption(p.Name.str() + QStringLiteral(" - ") + QString::number(p.NodeNumber), QStringLiteral("B") + QString::number(recNo),
                  repeater ? 25 : 1, 0, panelRecNo >= 0 && panelRecNo == recNo);
        FPanelLabels[size_t(node)] = QString::asprintf("%.2d - ", node) + p.Name.str();
        const bool ticked = panelRecNo == -1 || panelRecNo == recNo;
        AddLoopOptions(recNo, p.LoopOffset, ticked);
        if (!repeater)
            AddOption(QStringLiteral("Local I/O"), QStringLiteral("o") + QString::number(recNo), 23, 1, ticked);
        if (!single)
            AddModuleOptions(recNo, ticked);
    }
    AddOption(QStringLiteral("Cause And Effects"), QStringLiteral("J0"), 12, 0, false);
    AddOption(QStringLiteral("Action"), QStringLiteral("G0"), 13, 1, false);
    AddOption(QStringLiteral("Disablement"), QStringLiteral("F0"), 14, 1, false);
    if (!single)
        AddOption(QStringLiteral("Test Mode"), QStringLiteral("g0"), 20, 1, false);
    FFilling = false;
    ShowHeadingTicks();
    // As wide as the longest option ("I/O Relay Board - 12" under its panel), never narrower than
    // the window's own 185 pixels.
    const int scrollBar = lsvOptions->verticalScrollBar()->sizeHint().width();
    lsvOptions->setFixedWidth(qMax(185, lsvOptions->sizeHintForColumn(0) + 2 * lsvOptions->frameWidth() + scrollBar));
    ShowFirstTicked();
}

void TfrmPrint::ShowFirstTicked()
{
    // The list is refilled in place, and would keep where it was last scrolled to.
    for (int i = 0; i < lsvOptions->count(); ++i)
        if (lsvOptions->item(i)->checkState() != Qt::Unchecked) {
            lsvOptions->scrollToItem(lsvOptions->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    lsvOptions->scrollToTop();
}

bool TfrmPrint::IsHeading(const QListWidgetItem* item)
{
    return item->data(kKeyRole).toString().startsWith(u'J');
}

void TfrmPrint::TickUnderHeading(QListWidgetItem* heading)
{
    const int indent = heading->data(kIndentRole).toInt();
    const Qt::CheckState state = heading->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    const bool filling = std::exchange(FFilling, true);
    for (int i = lsvOptions->row(heading) + 1; i < lsvOptions->count(); ++i) {
        QListWidgetItem* row = lsvOptions->item(i);
        if (row->data(kIndentRole).toInt() <= indent)
            break;
        row->setCheckState(state);
    }
    FFilling = filling;
}

void TfrmPrint::ShowHeadingTicks()
{
    const bool filling = std::exchange(FFilling, true);
    for (int h = 0; h < lsvOptions->count(); ++h) {
        QListWidgetItem* heading = lsvOptions->item(h);
        if (!IsHeading(heading))
            continue;
        const int indent = heading->data(kIndentRole).toInt();
        int ticked = 0;
        int rows = 0;
        for (int i = h + 1; i < lsvOptions->count() && lsvOptions->item(i)->data(kIndentRole).toInt() > indent; ++i) {
            ++rows;
            ticked += lsvOptions->item(i)->checkState() == Qt::Checked ? 1 : 0;
        }
        if (rows > 0)
            heading->setCheckState(ticked == rows ? Qt::Checked : ticked == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    }
    FFilling = filling;
}

void TfrmPrint::TickLastOptions(int count)
{
    FFilling = true;
    const int n = lsvOptions->count();
    for (int i = qMax(0, n - count); i < n; ++i)
        lsvOptions->item(i)->setCheckState(Qt::Checked);
    FFilling = false;
    ShowHeadingTicks();
    ShowFirstTicked();
}

void TfrmPrint::mnuCheckAllClick()
{
    FFilling = true;
    for (int i = 0; i < lsvOptions->count(); ++i)
        lsvOptions->item(i)->setCheckState(Qt::Checked);
    FFilling = false;
    BuildReport();
}

QStringList TfrmPrint::TickedKeys() const
{
    QStringList keys;
    for (int i = 0; i < lsvOptions->count(); ++i)
        if (lsvOptions->item(i)->checkState() == Qt::Checked)
            keys << lsvOptions->item(i)->data(kKeyRole).toString();
    return keys;
}

void TfrmPrint::ShowStatus(const QString& text)
{
    // The writer passes a text a few times a second, not once a row.
    StatusBar->SetPanelText(0, text);
    StatusBar->repaint();
}

void TfrmPrint::BuildReport()
{
    if (!FNetwork)
        return;
    ++FBuildCount;
    // The view lets go of the last report's bytes, so the writer reuses their room.
    WebBrowser->clear();
    pnlBrowser->setCurrentWidget(lblWait);
    repaint();
    // The events let through meanwhile reach no tick, size or command of this window.
    setEnabled(false);
    bool written = false;
    {
        const TWaitWindowScope wait;
        written = WriteReportFile();
    }
    // The file's write and the first screen's layout are each a stretch of their own: the window
    // paints in between.
    LetEventsThrough();
    setEnabled(true);
    pnlBrowser->setCurrentIndex(0);
    if (FCancelled) {
        ShowStatus(QString());
        return;
    }
    // Shown only as written: a report that could not be written shows nothing, never an older one.
    if (!written) {
        WebBrowser->clear();
        MessageDlg(QStringLiteral("Unable to write the file \"") + GetReportFileName() + QStringLiteral("\"."),
                   TMsgDlgType::mtError, mbOK, this);
        return;
    }
    ShowReport();
}

bool TfrmPrint::WriteReportFile()
{
    TReportSettings settings = FSettings;
    settings.FontSize = ReportFontSize();
    FReportBytes.resize(0);  // keeps its room
    FCancelled = false;
    QElapsedTimer clock;
    clock.start();
    {
        TReportWriter writer(*FNetwork, settings, FPanelLabels, FReportBytes);
        // The events go through at every status text, so the window keeps painting while a large
        // report is written; only under a modal window, so no other window and no automatic save
        // touches the project under the writer.
        writer.FStatus = [this, &clock, &writer](const QString& text) {
            ShowProgress(text, clock);
            writer.FStop = FCancelled;
        };
        writer.WriteReport(TickedKeys());
        FSectionStarts = std::move(writer.FSectionStarts);
    }
    if (FCancelled)
        return false;
    // The report is made again whenever it is shown: written whole and put in place, not kept safe.
    // Tens of megabytes take a while on a slow disk: the events go through between the pieces, and
    // Cancel leaves the old file.
    return !FReportFolder.isEmpty() && ReplaceScratchFileContents(GetReportFileName(), FReportBytes, [this] {
               LetEventsThrough();
               return !FCancelled;
           });
}

void TfrmPrint::ShowProgress(const QString& text, const QElapsedTimer& clock)
{
    ShowStatus(text);
    if (frmLoad && !text.isEmpty() && clock.elapsed() >= FQuietBuildMs) {
        if (!frmLoad->isVisible()) {
            frmLoad->setWindowModality(Qt::ApplicationModal);
            frmLoad->ShowNow(lblWait->text(), text);
            frmLoad->ShowCancel([this] { FCancelled = true; });
        }
        frmLoad->lbl->setText(text);
    }
    LetEventsThrough();
}

void TfrmPrint::LetEventsThrough()
{
    if (isVisible() || (frmLoad && frmLoad->isVisible()))
        QCoreApplication::processEvents();
}

void TfrmPrint::ShowReport()
{
    WebBrowser->SetReport(FReportBytes, FSectionStarts, TReportWriter::SectionFrame());
}

int TfrmPrint::ShowModal()
{
    // The command built the report before showing: showing builds nothing again.
    WebBrowser->setFocus();
    return FShowForm ? FShowForm(this) : ::ShowModal(this);
}

void TfrmPrint::actPrintExecute()
{
    IPrinter& printer = ApplicationPrinter();
    TPrinterOrientationScope landscape(QPageLayout::Landscape);
    if (!printer.ExecPrintDialog(this))
        return;
    if (!PrintReport(printer))
        MessageDlg(QStringLiteral("Unable to print the report."), TMsgDlgType::mtError, mbOK, this);
}

bool TfrmPrint::PrintReport(IPrinter& printer)
{
    std::unique_ptr<IPrintSurface> surface = printer.BeginDocument(windowTitle());
    if (!surface)
        return false;
    FCancelled = false;
    // As while a build runs, the events let through reach no command of this window.
    setEnabled(false);
    bool printed = false;
    {
        const TWaitWindowScope wait;
        TReportPrint print(*WebBrowser, *surface);
        QElapsedTimer clock;
        clock.start();
        // The print dialog's place is painted over before the first section.
        LetEventsThrough();
        int page = 0;
        while (!FCancelled && print.PrintNext()) {
            if (print.Page() == page) {
                LetEventsThrough();
                continue;
            }
            page = print.Page();
            ShowProgress(QStringLiteral("Printing page ") + QString::number(page), clock);
        }
        if (FCancelled) {
            surface->Abort();
            printed = true;
        } else {
            printed = print.Finish();
        }
    }
    setEnabled(true);
    ShowStatus(QString());
    return printed;
}

void TfrmPrint::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Minimised, the window is still open.
    if (!event->spontaneous())
        ReleaseReport();
}

void TfrmPrint::ReleaseReport()
{
    WebBrowser->clear();
    FReportBytes = QByteArray();
    std::vector<qsizetype>().swap(FSectionStarts);
    // The report's tens of megabytes and its documents were freed in many pieces, which the heap
    // would keep for the program otherwise.
    HandBackFreedMemory();
}

void TfrmPrint::actPrintSetupExecute()
{
    ApplicationPrinter().ExecPageSetupDialog(this);
}

void TfrmPrint::cmdsavehtmClick()
{
    const QString path = ChooseSaveFile(this, QStringLiteral("Save"), QStringLiteral("Network.htm"),
                                        QStringLiteral("HTML (*.htm)"), QStringLiteral("htm"));
    if (path.isEmpty())
        return;
    QFile report(GetReportFileName());
    QByteArray bytes;
    if (report.open(QIODevice::ReadOnly))
        bytes = report.readAll();
    if (!report.isOpen() || report.error() != QFileDevice::NoError || !ReplaceFileContents(path, bytes))
        MessageDlg(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."), TMsgDlgType::mtError,
                   mbOK, this);
}

void TfrmPrint::actHelpExecute()
{
    if (FOpenHelp)
        FOpenHelp(FHelpPage, QStringLiteral("Print_Preview"));
}

TfrmPrint& PrintForm(QWidget* parent)
{
    // Kept for the run, unless its parent window goes first.
    static QPointer<TfrmPrint> form;
    if (!form)
        form = new TfrmPrint(parent);
    return *form;
}
