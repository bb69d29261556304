/*
 * Shows the summary of the cause and effect entries with their totals, and lists which inputs and
 * outputs of the project the entries use or leave unused. ShowSummary receives finished figures
 * and puts them into the first page, while RefreshUsage fills the other two by walking the panels
 * and asking a where-used index for counts. Copy, delete and new are passed on to the commands
 * object given to Bind, and do nothing before it is set. A refresh lets the window handle messages
 * while it runs, so three flags keep order: m_refreshing holds off other actions, FClosing ends
 * the walk, and FRefreshNeeded says the lists are due for rebuilding.
 */
#include "cause_effect/ZpCETotal.h"

#include <algorithm>

#include <string_view>
#include <unordered_map>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "cause_effect/CEPanelWalk.h"
#include "cause_effect/ZpCECommands.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopDevices.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpWhereUsed.h"

TfrmCETotal* frmCETotal = nullptr;

namespace {

const QString kLimitMessage = QStringLiteral("This will exceed the Cause and Effect data limits");
// The tables whose entries count as uses: every kind but areas.
constexpr std::string_view kCountedTables = "GFgy1";
// Made once, because the walk needs one of these two texts for each loop point it counts.
const QString kDeviceInput = QStringLiteral("Device - Input");
const QString kDeviceOutput = QStringLiteral("Device - Output");
// How long the refresh runs between two looks at the window's messages.
constexpr qint64 kRefreshSliceMs = 20;

// Each column is a caption with a width in pixels; a width of 0 leaves the default. The captions
// are set before the widths, since the least width is measured from them: 40 asked for a caption
// that needs 52 gives 52.
TListView* MakeList(QWidget* parent, const char* name, const std::vector<std::pair<QString, int>>& columns)
{
    auto* list = Named(new TListView(parent), name);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->SetGridLines(true);
    QStringList captions;
    for (const auto& c : columns)
        captions << c.first;
    list->setHeaderLabels(captions);
    // A width given in pixels of another font must still show the column's whole caption.
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[size_t(i)].second > 0)
            list->setColumnWidth(i, std::max(columns[size_t(i)].second, list->header()->sectionSizeHint(i)));
    return list;
}

// The decimal text of a use count; the small counts nearly every row has are made once.
QString CountText(int count)
{
    // Filled on the first call and kept for the life of the program.
    static const QStringList small = [] {
        QStringList texts;
        for (int i = 0; i < 64; ++i)
            texts << QString::number(i);
        return texts;
    }();
    // 0 to 63 come from the ready texts; 64 and above, or a negative count, are formatted on the
    // spot.
    return count >= 0 && count < small.size() ? small.at(count) : QString::number(count);
}

// A row of the summary list. It keeps the entry's figures and gives their texts when the list asks,
// rather than holding a text and a value per column: the summary is made afresh after every edit
// and can list thousands of entries.
class TSummaryItem : public QTreeWidgetItem {
public:
    // Made without a parent, so the row belongs to its maker until ShowSummary adds it to the
    // list.
    TSummaryItem(const TCESummaryRow& row, const QIcon& picture)
        : QTreeWidgetItem(UserType), m_row(row), m_picture(picture)
    {
    }

    // The list is told once, for every row changed, by the caller.
    void SetRow(const TCESummaryRow& row, const QIcon& picture)
    {
        m_row = row;
        m_picture = picture;
    }

    // Answers from m_row each time the view asks, so after SetRow the new figures appear as soon
    // as the view asks again. The key sits in column 0 under UserRole, where SelectEntryRow, copy
    // and delete look for it.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            switch (column) {
            case 0: return m_row.Name;
            case 1: return m_row.Type;
            case 2: return CountText(m_row.Inputs);
            case 3: return CountText(m_row.Outputs);
            case 4: return CountText(m_row.Absent);
            default: return {};
            }
        }
        if (column == 0 && role == Qt::DecorationRole)
            return m_picture;
        if (column == 0 && role == Qt::UserRole)
            return m_row.Key;
        // Roles not answered above, such as alignment or font, keep the behaviour of the base
        // item.
        return QTreeWidgetItem::data(column, role);
    }

private:
    // A copy, so the summary passed to ShowSummary need not outlive the call.
    TCESummaryRow m_row;
    QIcon m_picture;
};

// Panel 3 reads "03"; 120 keeps its three digits.
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The panel I/O points a panel lists.
bool PanelListsPoint(const RNodeRec& panel, bool variant, bool lite, int lioType)
{
    // The order decides: protocol '0' is settled first, then a variant panel, and the lite rule
    // touches just the panels left. In a project that is not lite, those panels list every point.
    if (panel.Protocol == '0')
        return IsZeroLoopPanelLocalIO(lioType);
    if (variant)
        return IsCompactPanelLocalIO(lioType);
    return !lite || IsLitePanelLocalOutput(lioType);
}

}  // namespace

// One refresh: the rows it has made and not yet shown, the sections the page asks for, and the
// look at the window's messages between slices of work.
class TfrmCETotal::TUsageWalk {
public:
    // A section runs when its box on the page shown is ticked.
    TUsageWalk(TfrmCETotal& form, bool usedPage) : m_form(form)
    {
        // The page shown decides which sections are walked, but Add looks at the boxes of both
        // pages, so one walk can fill both lists. The boxes are disabled during a refresh, so the
        // choice read here holds to its end.
        const auto runs = [usedPage](QCheckBox* used, QCheckBox* notUsed) {
            return (usedPage ? used : notUsed)->isChecked();
        };
        m_loop = runs(form.chkUsed_Loop, form.chkNotUsed_Loop);
        m_local = runs(form.chkUsed_Local, form.chkNotUsed_Local);
        m_modules = runs(form.chkUsed_IOm, form.chkNotUsed_IOm);
        m_clock.start();
    }
    // Rows not yet shown belong to this object; handing them to the lists here keeps them from
    // leaking when the walk ends early.
    ~TUsageWalk() { Flush(); }

    bool m_loop, m_local, m_modules;

    // A counted item goes to the not-used list when no entry holds it and the not-used page's box
    // of its section is ticked, to the used list when one does and the used page's box is.
    void Add(const QCheckBox* notUsedBox, const QCheckBox* usedBox, int count, const QString& caption,
             const QString& panel, const QString& address)
    {
        // Stays null when the box for this result is not ticked, and then no row is made: an item
        // with count 0 and the not-used box clear is dropped.
        std::vector<QTreeWidgetItem*>* rows = nullptr;
        if (count == 0 && notUsedBox->isChecked())
            rows = &m_notUsed;
        else if (count > 0 && usedBox->isChecked())
            rows = &m_used;
        if (rows)
            rows->push_back(new QTreeWidgetItem(QStringList{caption, panel, address, CountText(count)}));
    }

    // Lets the window handle its messages now and then (and at the first item, so a Close that is
    // already waiting is seen), showing the rows made so far first.
    void KeepGoing()
    {
        if (!m_first && m_clock.elapsed() < kRefreshSliceMs)
            return;
        m_first = false;
        // Comes before the messages are handled, so the rows made so far can be painted in the
        // same pass.
        Flush();
        QCoreApplication::processEvents();
        // Restarted after the messages, so the time spent on them does not eat into the next slice
        // of work.
        m_clock.restart();
    }
    // Going back to the entries page ends the walk just as closing does; moving between the two
    // item lists does not.
    bool Stopped() const { return m_form.FClosing || m_form.pgcmain->currentIndex() == 0; }

    // addTopLevelItems gives the rows to the list, which deletes them from then on. The vectors
    // are therefore just emptied, and a second call finds nothing to add.
    void Flush()
    {
        if (!m_used.empty())
            m_form.lstUsed->addTopLevelItems(QList<QTreeWidgetItem*>(m_used.begin(), m_used.end()));
        if (!m_notUsed.empty())
            m_form.lstNotUsed->addTopLevelItems(QList<QTreeWidgetItem*>(m_notUsed.begin(), m_notUsed.end()));
        m_used.clear();
        m_notUsed.clear();
    }

private:
    TfrmCETotal& m_form;
    bool m_first = true;
    QElapsedTimer m_clock;
    std::vector<QTreeWidgetItem*> m_used;
    std::vector<QTreeWidgetItem*> m_notUsed;
};

// Builds the pages, the side column and the buttons, then connects the signals. Adding the first
// tab already changes the current page, and with the connections last that does not reach
// pgcmainChange.
TfrmCETotal::TfrmCETotal(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmCETotal"));
    setWindowTitle(QStringLiteral("Cause and Effect Useage"));
    const TFrame frame = BuildFrame(QStringLiteral("Cause and Effect Summary"));
    lblrefresh = Named(new QLabel(this), "lblrefresh");
    frame.Body->addWidget(lblrefresh);

    auto* middle = new QHBoxLayout;
    pgcmain = Named(new QTabWidget(this), "pgcmain");
    pgcmain->addTab(BuildEntriesPage(), QStringLiteral("Cause && Effects Entries"));
    // The list, box and button pointers are filled in by the call, and the connections below rely
    // on them.
    pgcmain->addTab(BuildUsagePage(lstUsed, chkUsed_Loop, chkUsed_Local, chkUsed_IOm, cmdrefresh, true),
                    QStringLiteral("Items Used in C&&E"));
    pgcmain->addTab(BuildUsagePage(lstNotUsed, chkNotUsed_Loop, chkNotUsed_Local, chkNotUsed_IOm, cmdrefresh2, false),
                    QStringLiteral("Items Not Used in C&&E"));
    middle->addWidget(pgcmain, 1);

    auto* side = new QVBoxLayout;
    grptotal = Named(new QGroupBox(QStringLiteral("Totals"), this), "grptotal");
    BuildTotals(grptotal);
    side->addWidget(grptotal);
    grpnew = Named(new QGroupBox(QStringLiteral("New (Double Click)"), this), "grpnew");
    auto* newLayout = new QVBoxLayout(grpnew);
    lstCE = Named(new QListWidget(grpnew), "lstCE");
    lstCE->setViewMode(QListView::IconMode);
    lstCE->setIconSize(QSize(32, 32));
    newLayout->addWidget(lstCE);
    side->addWidget(grpnew);
    middle->addLayout(side);
    frame.Body->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    lblnote = Named(new QLabel(QStringLiteral("Note : Maximum Cause and Effect Entries is 300 on Panel Code Versions before Version 4.00  "), this), "lblnote");
    buttons->addWidget(lblnote, 1);
    cmdCopy = Named(new QPushButton(QStringLiteral("Copy"), this), "cmdCopy");
    cmdCopy->setToolTip(QStringLiteral("Copy Cause and Effect"));
    cmdDelete = Named(new QPushButton(QStringLiteral("Delete"), this), "cmdDelete");
    cmdDelete->setToolTip(QStringLiteral("Delete Cause and Effect"));
    cmdOK = Named(new QPushButton(QStringLiteral("Close"), this), "cmdOK");
    cmdOK->setDefault(true);
    for (QPushButton* b : {cmdCopy, cmdDelete, cmdOK}) {
        // Without this, Copy or Delete would become the default button while it has the focus, and
        // Enter would press it instead of Close.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    cmdOK->setDefault(true);
    frame.Body->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &TfrmCETotal::cmdOKClick);
    connect(cmdCopy, &QPushButton::clicked, this, &TfrmCETotal::cmdCopyClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmCETotal::cmdDeleteClick);
    connect(lstCE, &QListWidget::itemDoubleClicked, this, &TfrmCETotal::lstCEDblClick);
    connect(pgcmain, &QTabWidget::currentChanged, this, &TfrmCETotal::pgcmainChange);
    connect(cmdrefresh, &QPushButton::clicked, this, &TfrmCETotal::cmdrefreshClick);
    connect(cmdrefresh2, &QPushButton::clicked, this, &TfrmCETotal::cmdrefreshClick);
    for (QCheckBox* c : {chkUsed_Loop, chkUsed_Local, chkUsed_IOm, chkNotUsed_Loop, chkNotUsed_Local, chkNotUsed_IOm})
        connect(c, &QCheckBox::toggled, this, &TfrmCETotal::chkUsed_LoopClick);
    resize(900, 520);
}

// Defaulted here, where TWhereUsed is a complete type, as the pointer that owns one needs in order
// to delete it.
TfrmCETotal::~TfrmCETotal() = default;

// The columns must keep the order of the cases in TSummaryItem::data. Column 4, Absent, is also
// the one FormShow hides by its number.
QWidget* TfrmCETotal::BuildEntriesPage()
{
    auto* page = Named(new QWidget, "TabSheet1");
    auto* layout = new QVBoxLayout(page);
    lstvwce = MakeList(page, "lstvwce", {{QStringLiteral("Name"), 230}, {QStringLiteral("Type"), 100},
                                          {QStringLiteral("Input Total"), 65}, {QStringLiteral("Output Total"), 75},
                                          {QStringLiteral("Absent"), 50}});
    layout->addWidget(lstvwce);
    return page;
}

// Serves both item pages. The pointers are passed by reference and set here, and used picks the
// object names and the columns. The not-used list has no fourth column, so the count that Add puts
// there has no column to show in.
QWidget* TfrmCETotal::BuildUsagePage(TListView*& list, QCheckBox*& loop, QCheckBox*& local, QCheckBox*& modules,
                                     QPushButton*& refresh, bool used)
{
    auto* page = Named(new QWidget, used ? "TabSheet2" : "TabSheet3");
    auto* layout = new QVBoxLayout(page);
    if (used)
        list = MakeList(page, "lstUsed", {{QStringLiteral("Type"), 110}, {QStringLiteral("Panel"), 40},
                                          {QStringLiteral("Address"), 270}, {QStringLiteral("No. of Times Used"), 105}});
    else
        list = MakeList(page, "lstNotUsed",
                        {{QStringLiteral("Type"), 110}, {QStringLiteral("Panel"), 40}, {QStringLiteral("Address"), 375}});
    // The type column holds the longest type text whole, whatever the font.
    const int typeWidth = list->fontMetrics().horizontalAdvance(QStringLiteral("I/O Module - Output"))
                          + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    list->setColumnWidth(0, std::max(list->columnWidth(0), typeWidth));
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    const char* prefix = used ? "chkUsed_" : "chkNotUsed_";
    const auto box = [&](const QString& caption, const char* suffix) {
        auto* c = new QCheckBox(caption, page);
        c->setObjectName(QLatin1String(prefix) + QLatin1String(suffix));
        // The box is ticked before the constructor connects its toggled signal, so building the
        // page starts no refresh.
        c->setChecked(true);
        row->addWidget(c);
        return c;
    };
    loop = box(QStringLiteral("Loop Devices"), "Loop");
    local = box(QStringLiteral("Local I/O"), "Local");
    modules = box(QStringLiteral("I/O Modules"), "IOm");
    row->addStretch(1);
    refresh = Named(new QPushButton(QStringLiteral("Refresh"), page), used ? "cmdrefresh" : "cmdrefresh2");
    refresh->setAutoDefault(false);
    row->addWidget(refresh);
    layout->addLayout(row);
    return page;
}

// Lays out caption and value pairs in the order of the addRow calls; each call moves the shared
// row counter on by one.
void TfrmCETotal::BuildTotals(QWidget* parent)
{
    auto* grid = new QGridLayout(parent);
    int row = 0;
    const auto addRow = [&](const QString& caption, const char* captionName, const char* valueName, QLabel*& value) {
        auto* c = new QLabel(caption, parent);
        // A row passed a null name leaves its caption unnamed; the value label gets a name in
        // either case.
        if (captionName)
            c->setObjectName(QLatin1String(captionName));
        value = Named(new QLabel(QStringLiteral("0"), parent), valueName);
        grid->addWidget(c, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        return c;
    };
    lblti = addRow(QStringLiteral("Total Inputs :"), "lblti", "lblttlinput", lblttlinput);
    lblte = addRow(QStringLiteral("Total Entries :"), "lblte", "lblttlentries", lblttlentries);
    lblto = addRow(QStringLiteral("Total Outputs :"), "lblto", "lblttloutput", lblttloutput);
    addRow(QStringLiteral("Total Actions :"), nullptr, "lblttlActions", lblttlActions);
    addRow(QStringLiteral("Total Disablements :"), nullptr, "lblttlDisable", lblttlDisable);
    lblttmd = addRow(QStringLiteral("Total Test Modes :"), "lblttmd", "lblttlTestModes", lblttlTestModes);
    // The mode-change and group rows sit under a blank panel that is never taken away.
    pnlHideCEs = Named(new QWidget(parent), "pnlHideCEs");
    auto* hidden = new QGridLayout(pnlHideCEs);
    hidden->addWidget(new QLabel(QStringLiteral("Total Mode Changes :"), pnlHideCEs), 0, 0);
    lblttlmodes = Named(new QLabel(QStringLiteral("0"), pnlHideCEs), "lblttlmodes");
    hidden->addWidget(lblttlmodes, 0, 1);
    hidden->addWidget(new QLabel(QStringLiteral("Total Groups :"), pnlHideCEs), 1, 0);
    lblttlGroups = Named(new QLabel(QStringLiteral("0"), pnlHideCEs), "lblttlGroups");
    hidden->addWidget(lblttlGroups, 1, 1);
    // Hidden and not left out, because ShowSummary still writes the group and mode-change totals
    // to the labels inside.
    pnlHideCEs->hide();
    lblTotalAreas = addRow(QStringLiteral("Total Areas :"), "lblTotalAreas", "lblttlAreas", lblttlAreas);
    lbltotalabsent = addRow(QStringLiteral("Total Absent Entries :"), "lbltotalabsent", "lblabsent", lblabsent);
}

// The pointer is kept and not owned, so the commands object must outlive its use here. Until it is
// set, the buttons and the refresh handlers return at once.
void TfrmCETotal::Bind(TCauseEffectCommands& commands)
{
    m_commands = &commands;
}

// Mode 1 is the single-loop product. FormShow asks here for its layout, while ShowSummary is told
// by its caller, so the two answers must agree.
bool TfrmCETotal::SingleLoop() const
{
    return GetProductMode() == 1;
}

// Brings the list to the new summary in three steps: cut surplus rows from the end, rewrite the
// rows that stay, append the missing ones. From 10 rows to 8, two are deleted and eight rewritten;
// from 10 to 12, ten are rewritten and two added.
void TfrmCETotal::ShowSummary(const TCESummary& s, bool singleLoop, bool hasPanel)
{
    // The rows already listed take the new figures in place: the summary is shown again after
    // every delete or copy made from it, and making thousands of rows afresh each time is most of
    // its cost. No row stays selected, as when the list was made anew.
    lstvwce->setCurrentItem(nullptr);
    // Both the current row and the selection are dropped, since a row kept by position may now
    // stand for another entry. Copy and delete then do nothing until the user picks a row or
    // SelectEntryRow does.
    lstvwce->clearSelection();
    // One picture per kind, made once: the pictures are drawn from SVG.
    std::vector<std::pair<int, QIcon>> pictures;
    // The reference returned points into the vector and holds only until the next call, which may
    // move the elements. Both uses below copy the icon into a row straight away.
    const auto picture = [&pictures](int image) -> const QIcon& {
        for (const auto& p : pictures)
            if (p.first == image)
                return p.second;
        pictures.emplace_back(image, TNavigatorView::Picture(image));
        return pictures.back().second;
    };
    const int count = int(s.Rows.size());
    // takeTopLevelItem gives the row back to the caller, so it has to be deleted here.
    while (lstvwce->topLevelItemCount() > count)
        delete lstvwce->takeTopLevelItem(lstvwce->topLevelItemCount() - 1);
    const int kept = lstvwce->topLevelItemCount();
    for (int i = 0; i < kept; ++i) {
        const TCESummaryRow& r = s.Rows[size_t(i)];
        // The cast relies on this list holding nothing but TSummaryItem rows, which is what the
        // code below adds. Another kind of row must not be put into it.
        static_cast<TSummaryItem*>(lstvwce->topLevelItem(i))->SetRow(r, picture(r.Image));
    }
    // SetRow changes the figures without telling the view, so this one notice covers the rewritten
    // rows.
    lstvwce->TopLevelRowsChanged(0, kept - 1);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(count - kept));
    for (int i = kept; i < count; ++i) {
        const TCESummaryRow& r = s.Rows[size_t(i)];
        rows << new TSummaryItem(r, picture(r.Image));
    }
    lstvwce->addTopLevelItems(rows);

    const int entries = int(s.Rows.size());
    // The tag keeps the bare number, because the label text also carries the limit, as in "12 /
    // 2000".
    SetLabelTag(lblttlinput, s.Totals.Inputs);
    // A single-loop panel has one limit for inputs and outputs together, so one label shows the
    // figure and the output row is hidden. FormShow changes the caption to match.
    if (singleLoop) {
        lblttlinput->setText(QStringLiteral("%1 / %2").arg(s.Totals.Inputs).arg(TNetwork::kMaxSinglePanelMembers));
        lblttloutput->hide();
        lblto->hide();
        lblttlentries->setText(QStringLiteral("%1 / 64").arg(entries));
        lblttlActions->setText(QStringLiteral("%1 / %2").arg(s.Actions).arg(TNetwork::kMaxSinglePanelActions));
        lblttlDisable->setText(QStringLiteral("%1 / %2").arg(s.Disablements).arg(TNetwork::kMaxSinglePanelDisablements));
        lblttlTestModes->hide();
        lblttmd->hide();
    } else {
        // Shown again explicitly, because an earlier summary for a single loop may have hidden
        // them.
        for (QLabel* l : {lblttlTestModes, lblttmd, lblttloutput, lblto})
            l->show();
        SetLabelTag(lblttloutput, s.Totals.Outputs);
        lblttlinput->setText(QStringLiteral("%1 / 2000").arg(s.Totals.Inputs));
        lblttloutput->setText(QStringLiteral("%1 / 2000").arg(s.Totals.Outputs));
        lblttlentries->setText(QStringLiteral("%1 / %2").arg(entries).arg(TNetwork::kMaxEntries));
        lblttlActions->setText(QString::number(s.Actions));
        lblttlDisable->setText(QString::number(s.Disablements));
        lblttlTestModes->setText(QString::number(s.Tests));
        lblttlGroups->setText(QString::number(s.Groups));
        lblttlAreas->setText(QString::number(s.Areas));
        lblttlmodes->setText(QString::number(s.Modes));
    }
    lblabsent->setText(QString::number(s.Absent));
    // Without a panel the list for making new entries is taken away.
    grpnew->setVisible(hasPanel);
}

// Stops at the first row with this key. When none matches, the current row stays as it was.
void TfrmCETotal::SelectEntryRow(const QString& key)
{
    // The whole key, kind and number: an entry of another kind may carry the same number.
    for (int i = 0; i < lstvwce->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstvwce->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toString() == key) {
            lstvwce->setCurrentItem(row);
            return;
        }
    }
}

void TfrmCETotal::FillNewList(bool singleLoop)
{
    lstCE->clear();
    // Each key is '!' followed by the letter of the kind; lstCEDblClick reads that second
    // character to choose the wizard. A key added here needs a case there too.
    struct TNewItem {
        const char* Caption;
        const char* Key;
        int Image;
    };
    static const TNewItem items[] = {{"Action", "!G", 13}, {"Disablement", "!F", 14}, {"Test Mode", "!g", 20}};
    for (const TNewItem& i : items) {
        // Test modes are not offered on a single loop, in line with ShowSummary, which hides their
        // total.
        if (singleLoop && QLatin1String(i.Key) == QLatin1String("!g"))
            continue;
        // Giving the list as parent adds the item to it and makes the list its owner.
        auto* item = new QListWidgetItem(TNavigatorView::Picture(i.Image), QString::fromLatin1(i.Caption), lstCE);
        item->setData(Qt::UserRole, QString::fromLatin1(i.Key));
    }
}

void TfrmCETotal::showEvent(QShowEvent* event)
{
    // Runs before the base class handles the show, so the columns, captions and boxes are already
    // set for the product.
    FormShow();
    TMovableDialog::showEvent(event);
}

void TfrmCETotal::FormShow()
{
    {
        // The return to the first page is no choice of the user, so pgcmainChange is not told.
        const QSignalBlocker block(pgcmain);
        pgcmain->setCurrentIndex(0);
    }
    // done() leaves this flag set; without the reset, Stopped() would end each refresh of a
    // reopened window at its first look.
    FClosing = false;
    // The item lists may be out of date after the window was closed, so the next switch to one of
    // them rebuilds it.
    FRefreshNeeded = true;
    pnlHideCEs->hide();  // stands for the blank panel over the mode-change and group rows
    chkUsed_IOm->setVisible(true);
    chkNotUsed_IOm->setVisible(true);
    const bool single = SingleLoop();
    lstvwce->setColumnWidth(4, single ? 0 : 50);
    lstvwce->setColumnHidden(4, single);
    lbltotalabsent->setVisible(!single);
    lblabsent->setVisible(!single);
    lblti->setText(single ? QStringLiteral("Total Inputs/Outputs :") : QStringLiteral("Total Inputs  :"));
    lblnote->setVisible(!single);
    if (single) {
        // The boxes are cleared as well as hidden, because the refresh goes by the tick and not by
        // what is visible. Their signals are blocked so that clearing them does not start a
        // refresh from here.
        for (QCheckBox* c : {chkUsed_IOm, chkNotUsed_IOm}) {
            const QSignalBlocker block(c);
            c->setChecked(false);
            c->setVisible(false);
        }
    }
    lblTotalAreas->hide();
    lblttlAreas->hide();
}

// QDialog brings both accept() and reject() here, so Escape sets the flag just as the Close button
// does.
void TfrmCETotal::done(int result)
{
    // However the window closes, a refresh running under it stops.
    FClosing = true;
    TMovableDialog::done(result);
}

void TfrmCETotal::cmdOKClick()
{
    FClosing = true;
    accept();
}

void TfrmCETotal::cmdDeleteClick()
{
    QTreeWidgetItem* row = lstvwce->currentItem();
    // A row can be current without being selected, so both are asked for: an entry is deleted only
    // when the user sees it marked.
    if (!row || !row->isSelected() || !m_commands || m_refreshing)
        return;
    FRefreshNeeded = true;
    // The key is taken out as its own string before the command runs, since a new summary may
    // rewrite or delete this row.
    m_commands->DeleteCEEntryFromSummary(row->data(0, Qt::UserRole).toString());
}

void TfrmCETotal::cmdCopyClick()
{
    QTreeWidgetItem* row = lstvwce->currentItem();
    if (!row || !row->isSelected() || !m_commands || m_refreshing)
        return;
    const QString key = row->data(0, Qt::UserRole).toString();
    if (key.isEmpty())
        return;
    // The first character gives the kind and the rest the record number, so a key "G12" leads to
    // CopyActionCE(12).
    const QChar letter = key.at(0);
    FRefreshNeeded = true;
    const int recNo = KeyNumber(key);
    // The copy itself checks the limits, as from the navigator (one check for both), and stamps
    // the panels, marks the project modified and refreshes the summary.
    switch (letter.toLatin1()) {
    case 'G': m_commands->CopyActionCE(recNo); break;
    case 'F': m_commands->CopyDisableCE(recNo); break;
    case 'g': m_commands->CopyTestCE(recNo); break;
    case '1': m_commands->CopyModeCE(recNo); break;
    case 'y': m_commands->CopyGroupCE(recNo); break;
    default: break;  // areas are not copied
    }
}

void TfrmCETotal::lstCEDblClick()
{
    QListWidgetItem* item = lstCE->currentItem();
    if (!item || !m_commands || m_refreshing)
        return;
    const QString key = item->data(Qt::UserRole).toString();
    // The kind is read from the second character below, so a shorter key has to be turned away
    // first.
    if (key.size() < 2)
        return;
    // The window stays open over the new entry: it shows the project again once the wizard closes.
    switch (key.at(1).toLatin1()) {
    case 'G': m_commands->NewAction(true); break;
    case 'F': m_commands->NewDisablement(true); break;
    case 'g': m_commands->NewTestMode(true); break;
    default: return;
    }
    // Reached after one of the three known kinds; an unknown letter has already returned.
    FRefreshNeeded = true;
}

void TfrmCETotal::pgcmainChange(int page)
{
    // Moving between the two item pages does not build again once a refresh has cleared the flag,
    // as one walk fills both lists. A change made during a refresh is ignored here, and the walk
    // itself looks at the page through Stopped().
    if (page != 0 && FRefreshNeeded && m_commands && !m_refreshing)
        RefreshUsage(m_commands->Context().Network());
}

// Rebuilds whether or not FRefreshNeeded is set, since the user asked for it.
void TfrmCETotal::cmdrefreshClick()
{
    if (m_commands && !m_refreshing)
        RefreshUsage(m_commands->Context().Network());
}

// Ticking or clearing a section box rebuilds at once, because the rows of a section are chosen
// while the walk runs.
void TfrmCETotal::chkUsed_LoopClick()
{
    if (m_commands && !m_refreshing)
        RefreshUsage(m_commands->Context().Network());
}

// Locks what could change the entries or start a second refresh while the walk handles messages.
// Close and the tabs stay usable, as they are how the user stops it. Each call with true needs one
// with false, or the window stays locked.
void TfrmCETotal::SetRefreshing(bool on)
{
    m_refreshing = on;
    lstUsed->setEnabled(!on);
    lstNotUsed->setEnabled(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdCopy, cmdDelete, lstCE, cmdrefresh, cmdrefresh2, chkUsed_Loop,
                                                      chkUsed_Local, chkUsed_IOm, chkNotUsed_Loop, chkNotUsed_Local,
                                                      chkNotUsed_IOm})
        w->setEnabled(!on);
    if (!on)
        lblrefresh->clear();
}

// Gives 0 for a key that cannot be parsed, and also before the first refresh has made the index,
// so 0 does not by itself mean the item is unused.
int TfrmCETotal::CountEntriesHolding(const QString& key)
{
    const TMemberKey k = ParseMemberQuery(key);
    if (!k.Valid || !m_whereUsed)
        return 0;
    return m_whereUsed->CountIndexed(k.Kind, k.Number, kCountedTables);
}

void TfrmCETotal::RefreshUsage(TNetwork& net)
{
    if (m_refreshing)
        return;
    // Emptied before the tests below, so a closed or incomplete project leaves empty lists and not
    // the rows of an earlier one.
    lstUsed->clear();
    lstNotUsed->clear();
    if (!net.FNodes || !net.FNodes->IsOpen() || !net.FActions)
        return;
    TNetNode& nodes = *net.FNodes;
    // The entries' page lists no items: a refresh asked for there (a check box set from code)
    // builds nothing, so the next switch to a list page must still build.
    const int page = pgcmain->currentIndex();
    // First() also puts the cursor on the first panel, where the walk begins. With no panel,
    // FRefreshNeeded stays set and the next switch tries again.
    if (page == 0 || !nodes.First())
        return;
    FRefreshNeeded = false;
    // Must come before the first KeepGoing, which may deliver clicks that were already waiting.
    SetRefreshing(true);
    // The entries cannot change while the refresh runs (every command that changes them is
    // disabled), so one index built now answers every count.
    if (!m_whereUsed || m_indexed != &net) {
        // The index is tied to one network, so a different one gets an index of its own. m_indexed
        // is compared by address.
        m_whereUsed = std::make_unique<TWhereUsed>(net);
        m_indexed = &net;
    }
    // An index kept from an earlier refresh may be older than the last edit, so its contents are
    // dropped before counting.
    m_whereUsed->Invalidate();

    TUsageWalk walk(*this, page == 1);
    const bool lite = m_commands ? m_commands->Context().IsLiteProject() : false;
    TLocalIO& points = *nodes.FLocalIO;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Made once for the whole walk, so that each loop can ask for the record numbers of its own
    // devices.
    const TLoopDeviceIndex index(devices);
    // Every item's count from one pass over the index.
    const TWhereUsed::TMemberCounts counts = m_whereUsed->CountAllIndexed(kCountedTables);
    // Set only in the loop section, to leave its nested loops. The other two sections finish the
    // panel they are on, and the condition at the end of the walk then asks Stopped() itself.
    bool stopped = false;
    do {
        // A copy, because FRecord follows the cursor of the table, and messages handled during the
        // walk may move it.
        const RNodeRec panel = nodes.FRecord;
        const int panelRecNo = nodes.FRecNo;
        const QString panelText = TwoDigits(panel.NodeNumber);
        lblrefresh->setText(QStringLiteral("Refreshing Panel - ") + panelText);
        if (walk.m_loop) {
            for (bool l = loops.FindFirstOfNode(panel.RecNo); l && !stopped; l = loops.FindNextOfNode(panel.RecNo)) {
                const RLoopRec loop = loops.FRecord;
                const QString loopName = loop.Name.str();
                // The parts of the address text that repeat are joined once per loop and once per
                // device. With address text "012", type "ABC" and loop "East" the row reads "012 -
                // ABC, East".
                const QString loopTail = QStringLiteral(", ") + loopName;
                for (const int deviceRecNo : index.DevicesOf(loop.RecNo)) {
                    const RDeviceRec& device = devices.At(deviceRecNo);
                    RDeviceTemplateV2 type;
                    GetDeviceTemplate(device.DeviceType, type);
                    const QString deviceTail = QStringLiteral(" - ") + type.ShortName + loopTail;
                    // The template gives the number of sub-addresses to try, so a type with none
                    // adds no rows.
                    for (int s = 0; s < type.SubAddressCount; ++s) {
                        // A sub-address without a record is passed over, and those after it are
                        // still tried.
                        if (!subs.FindSubAddress(deviceRecNo, s))
                            continue;
                        const RSubDeviceRec& sub = subs.FRecord;
                        // The letter names the kind of item in the index: 'E' for a loop point
                        // here, 'p' for local I/O and 'I' for a module channel below. A wrong
                        // letter would count the uses of another item with the same number.
                        walk.Add(chkNotUsed_Loop, chkUsed_Loop, counts.Of('E', sub.RecNo),
                                 IsInputKind(sub.Kind) ? kDeviceInput : kDeviceOutput, panelText,
                                 PointAddressText(device.Address, s) + deviceTail);
                        walk.KeepGoing();
                        // Asked straight after the messages were handled, as that is when a close
                        // or a page change arrives.
                        if (walk.Stopped()) {
                            stopped = true;
                            break;
                        }
                    }
                    // Each level has to be left in turn: the break above ends the sub-addresses,
                    // this one the devices, and the loop condition ends the loops.
                    if (stopped)
                        break;
                }
            }
            if (stopped)
                break;
        }
        if (walk.m_local) {
            // Asks about the panel the cursor is on, so it is read before the points are walked.
            const bool variant = nodes.IsVariantPanel();
            for (bool p = points.FindFirstOfNode(panel.RecNo); p; p = points.FindNextOfNode(panel.RecNo)) {
                const RLocalIORec& point = points.FRecord;
                // Points this panel does not list appear on neither page, even when their count is
                // 0.
                if (!PanelListsPoint(panel, variant, lite, point.LIOType))
                    continue;
                walk.Add(chkNotUsed_Local, chkUsed_Local, counts.Of('p', point.RecNo),
                         point.IsOutput ? QStringLiteral("Local I/O - Output") : QStringLiteral("Local I/O - Input"),
                         panelText, GetLocalIOName(point.LIOType, variant));
                walk.KeepGoing();
            }
        }
        if (walk.m_modules) {
            for (bool m = modules.FindFirstOfNode(panel.RecNo); m; m = modules.FindNextOfNode(panel.RecNo)) {
                const RIOModuleRec module = modules.FRecord;
                for (bool c = channels.FindFirstOfModule(module.RecNo); c; c = channels.FindNextOfModule(module.RecNo)) {
                    const RIOChannelRec& channel = channels.FRecord;
                    // Placed before the test of the channel kind, so a long run of channels
                    // without one still gives the window its turn.
                    walk.KeepGoing();
                    // The module type decides which channels exist for the user; a kind of 0 or
                    // less is left out of both lists.
                    if (TIOModule::TemplateChannelKind(module.ModuleType, channel.Number) <= 0)
                        continue;
                    QString channelName;
                    TIOModule::TemplateChannelName(module.ModuleType, channel.Number, channelName);
                    walk.Add(chkNotUsed_IOm, chkUsed_IOm, counts.Of('I', channel.RecNo),
                             channel.IsOutput ? QStringLiteral("I/O Module - Output") : QStringLiteral("I/O Module - Input"),
                             panelText,
                             TwoDigits(module.Address) + QLatin1Char(' ') + module.Name.str() + QStringLiteral(", ")
                                 + channelName);
                }
            }
        }
        // Puts the cursor back on this panel, so that Next goes on from it wherever the sections
        // or the handled messages left it.
        nodes.GotoRecord(panelRecNo);
    } while (!stopped && !walk.Stopped() && nodes.Next(nodes.FRecNo));
    // Shows the last rows, made since the previous look at the messages, before the lists are
    // enabled again. The destructor then has nothing left to add.
    walk.Flush();
    SetRefreshing(false);
}
