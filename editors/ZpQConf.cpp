/*
 * Edits the zone and location text of a panel's loop devices, with one tab and grid per loop. The
 * caller names the panel and adds device rows before the show; the show sorts the rows and builds
 * the cells from them. After a fill, row r of a grid stands for element r of that loop's Rows, so
 * sorting and refilling go together. Typed cells arrive through the delegate, while fill, paste
 * and replace call the same two row setters, which write the stored row and its cell together.
 * After the window closes, values are read back by sub-device key through a lazily built index.
 */
#include "editors/ZpQConf.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "editors/ZpDialogKit.h"
#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"
#include "model/TextCodec.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "ui/ZpStoredText.h"

namespace {

const QString kCharactersLeft = QStringLiteral(" Characters Left  ");
constexpr int kRowHeight = 18;
constexpr std::array<int, TfrmQConf::kColumns> kColumnWidths = {64, 282, 72, 59, 296};
const std::array<QString, TfrmQConf::kColumns> kColumnTitles = {
    QStringLiteral("Address"), QStringLiteral("Device Type"), QStringLiteral("Sub type"), QStringLiteral("Zone"),
    QStringLiteral("Location Text")};

// In this mode a zone below 1 is shown and read back as 1, and the panel chooser is hidden.
bool singlePanel() { return GetProductMode() == 1; }

int highestZone() { return TNetNode::MaxZoneNumber(); }

// The match is exact and case-sensitive. Rows of these types at sub-addresses 0 and 1 of one
// address share their zone; see PartnerRow.
bool isSom(const QString& typeName)
{
    return typeName == QLatin1String("SOM") || typeName == QLatin1String("SOM-AI") || typeName == QLatin1String("SOM-A");
}

// "001.02": three digits of address and two of sub-address, more where a number needs them. Made
// for every row at every fill, so formatted at once rather than through two passes of arg().
QString addressText(const RLoopDevice& row)
{
    // Two ints of up to 11 characters, the point and the end mark need 24 characters, so 32 hold
    // any pair. A negative result from snprintf becomes an empty text through qMax.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%03d.%02d", row.Address, row.SubAddress);
    return QString::fromLatin1(text, qMax(0, n));
}

// The one rule for which columns can change. Cell flags, cursor moves, edits, paste and the fill
// commands all ask it.
bool editableColumn(int column) { return column == TfrmQConf::colZone || column == TfrmQConf::colLocationText; }

// A grid whose cursor keeps to the zone and location text columns: Tab on a location text goes
// on to the next row's zone, and the first three columns are never current.
class TQConfGrid final : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // Tells the view where a cursor key leads; the view itself then moves there. Tab runs zone,
    // location text, next row's zone, while Left and Right switch between the two columns of the
    // same row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            const int row = current.row();
            const int column = current.column();
            const bool onZone = column == TfrmQConf::colZone;
            switch (action) {
            case MoveNext:
                if (onZone)
                    return model()->index(row, TfrmQConf::colLocationText);
                // The last row's location text goes back to the row's own zone.
                return model()->index(row + 1 < rowCount() ? row + 1 : row, TfrmQConf::colZone);
            case MovePrevious:
                if (!onZone)
                    return model()->index(row, TfrmQConf::colZone);
                // On the first row's zone there is nowhere further back, so the cursor stays where
                // it is.
                return row > 0 ? model()->index(row - 1, TfrmQConf::colLocationText) : current;
            case MoveLeft:
                return model()->index(row, TfrmQConf::colZone);
            case MoveRight:
                return model()->index(row, TfrmQConf::colLocationText);
            default:
                break;
            }
        }
        // Up, Down, paging, Home and End keep Qt's own rules. Where these lead into one of the
        // first three columns, the same row's zone is taken instead.
        const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
        if (next.isValid() && next.column() < TfrmQConf::colZone)
            return model()->index(next.row(), TfrmQConf::colZone);
        return next;
    }
};

}  // namespace

// Every edit of the four grids ends here: the text a user commits is checked and stored once, by
// the form, and the model never takes an editor's text on its own.
class TQConfDelegate final : public QStyledItemDelegate {
public:
    // A view does not own its delegate, so the form is made the parent and deletes it.
    explicit TQConfDelegate(TfrmQConf* form) : QStyledItemDelegate(form), m_form(form) {}

    // The base class fills the editor from the cell afterwards. A location text also gets its
    // length limit and its counter while the user types; a zone is checked at commit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (index.column() == TfrmQConf::colLocationText) {
            KeepStorable(editor);
            // textEdited is sent for the user's typing and not for setText, so putting back the
            // shortened text does not call this again.
            QObject::connect(editor, &QLineEdit::textEdited, editor, [this, editor](const QString& text) {
                const QString kept = m_form->LocationTextTyped(text);
                if (kept != text)
                    editor->setText(kept);
            });
        }
        m_editor = editor;
        return editor;
    }

    // The model argument is left unused on purpose: CellEdited decides what the cell shows, so a
    // refused zone never reaches the grid. It takes the row from the index and the loop from the
    // tab in front.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_form->CellEdited(index.row(), index.column(), line->text());
    }

    // The editor's keys reach this filter before the editor or the grid acts on them.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The form has to know which key was pressed before the commit that key causes, because
        // FollowPartner decides by it. The event then goes on to the base class as usual.
        if (event->type() == QEvent::KeyPress)
            m_form->GridKeyPressed(static_cast<QKeyEvent*>(event)->key());
        return QStyledItemDelegate::eventFilter(object, event);
    }

    QLineEdit* OpenEditor() const { return m_editor; }

private:
    TfrmQConf* m_form;
    // Mutable because createEditor is const. The guarded pointer turns null once the view has
    // destroyed the editor, so OpenEditor never returns a deleted one.
    mutable QPointer<QLineEdit> m_editor;
};

// Find and replace in the location texts. Replace and Replace All both replace the first match in
// every row; the dialog stays open until it is closed.
class TQConfReplaceDialog final : public QDialog {
public:
    explicit TQConfReplaceDialog(TfrmQConf* form) : QDialog(form)
    {
        setObjectName(QStringLiteral("dlgReplace"));
        setWindowTitle(QStringLiteral("Replace"));
        auto* layout = new QVBoxLayout(this);
        auto* fields = new QFormLayout;
        FindText = Named(new QLineEdit(this), "edtFind");
        ReplaceText = Named(new QLineEdit(this), "edtReplace");
        // The replacement ends up in location texts, so its box gets the same restriction as the
        // cell editor. The find text is never stored and needs none.
        KeepStorable(ReplaceText);
        fields->addRow(QStringLiteral("Find what:"), FindText);
        fields->addRow(QStringLiteral("Replace with:"), ReplaceText);
        layout->addLayout(fields);
        auto* buttons = new QDialogButtonBox(this);
        auto* findNext = Named(buttons->addButton(QStringLiteral("Find Next"), QDialogButtonBox::ActionRole), "cmdFindNext");
        ReplaceButton = Named(buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::ActionRole), "cmdReplace");
        ReplaceAllButton =
            Named(buttons->addButton(QStringLiteral("Replace All"), QDialogButtonBox::ActionRole), "cmdReplaceAll");
        Named(buttons->addButton(QDialogButtonBox::Cancel), "cmdCancel");
        layout->addWidget(buttons);
        findNext->setAutoDefault(false);
        auto replace = [this, form] { form->ReplaceReplace(FindText->text(), ReplaceText->text()); };
        connect(ReplaceButton, &QPushButton::clicked, this, replace);
        connect(ReplaceAllButton, &QPushButton::clicked, this, replace);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    QLineEdit* FindText = nullptr;
    QLineEdit* ReplaceText = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
};

// ---- Pure text rules ----

int NumberInText(const QString& text)
{
    // Takes the first run of digits and ignores the rest: "Bay 12 bed 3" gives 12. A minus sign is
    // skipped like any other character, so "Bay -5" gives 5.
    qsizetype i = 0;
    while (i < text.size() && !text[i].isDigit())
        ++i;
    if (i == text.size())
        return kNoNumber;
    qint64 value = 0;
    for (; i < text.size() && text[i].isDigit(); ++i) {
        // The limit is tested after each digit, so the 64-bit value never grows beyond about ten
        // times the int limit and a long run of digits can't overflow it.
        value = value * 10 + text[i].digitValue();
        if (value > std::numeric_limits<int>::max())
            return kNumberTooLarge;
    }
    return int(value);
}

// Gives the text of the k-th row of a series by replacing the number `first` in the top row's
// text. With "Room 5 East", first 5, step 2 and k 3, the "5" at position 5 becomes 5 + 3 * 2,
// giving "Room 11 East".
QString SeriesText(const QString& text, int first, int step, int k)
{
    // A step of 0 means a plain copy: the text goes back unchanged, leading blanks included.
    if (first < 0 || step == 0)
        return text;
    const QString digits = QString::number(first);
    const qsizetype at = text.indexOf(digits);
    if (at < 0)
        return text;
    // Blanks at the front are dropped, though not past the number itself, so "  Bay 4" continues
    // as "Bay 5". This applies to the top row (k = 0) too.
    qsizetype start = 0;
    while (start < at && text[start] == QLatin1Char(' '))
        ++start;
    // The sum is made in 64 bits, since a long selection with a large step could pass the int
    // range.
    return text.mid(start, at - start) + QString::number(qint64(first) + qint64(k) * step) + text.mid(at + digits.size());
}

// ---- The window ----

TfrmQConf::TfrmQConf(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQConf"));
    setWindowTitle(QStringLiteral("Quick Loop Configuration"));
    setSizeGripEnabled(true);
    // The widgets must exist before ClearGrids, which empties the grids and writes to the labels
    // and tabs.
    BuildWindow();
    ClearGrids();
}

// The spare cells in m_spareCells are owned through smart pointers, and deleting them needs the
// complete QTableWidgetItem type included here.
TfrmQConf::~TfrmQConf() = default;

void TfrmQConf::BuildWindow()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // The window is the parent of each action, so menus and toolbar can share one action without
    // owning it. Disabling it once greys it everywhere.
    auto action = [this](const char* name, const QString& text, void (TfrmQConf::*handler)()) {
        auto* a = Named(new QAction(text, this), name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    actBack = action("actBack", QStringLiteral("Back"), &TfrmQConf::cmdBackClick);
    actCopy = action("actCopy", QStringLiteral("Copy"), &TfrmQConf::actCopyExecute);
    actCut = action("actCut", QStringLiteral("Cut"), &TfrmQConf::actCutExecute);
    actPaste = action("actPaste", QStringLiteral("Paste"), &TfrmQConf::actPasteExecute);
    actFill = Named(new QAction(QStringLiteral("Fill"), this), "actFill");
    actFill->setToolTip(QStringLiteral("Fill Rows"));
    actFill->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    actSeriesFill = Named(new QAction(QStringLiteral("Series Fill"), this), "actSeriesFill");
    actSeriesFill->setToolTip(QStringLiteral("Fill Location Text with Number Series"));
    // Both fill commands run the same routine; the flag alone decides whether the number in the
    // text counts on from row to row.
    connect(actSeriesFill, &QAction::triggered, this, [this] { FillSelection(true); });
    connect(actFill, &QAction::triggered, this, [this] { FillSelection(false); });
    actReplace = action("actReplace", QStringLiteral("Replace..."), &TfrmQConf::cmdRepClick);
    actExport = action("actExport", QStringLiteral("Export Loops for Panel..."), &TfrmQConf::mnuExportLoopsClick);
    actImport = action("actImport", QStringLiteral("Import Loops for Panel..."), &TfrmQConf::mnuImportLoopsClick);
    actPrint = action("actPrint", QStringLiteral("Print"), &TfrmQConf::actPrintExecute);
    actPrint->setToolTip(QStringLiteral("Print the current loop"));
    actPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // Nothing is selected yet. UpdateFillCommands switches these two on when a selection suits
    // them.
    actFill->setEnabled(false);
    actSeriesFill->setEnabled(false);

    auto* menus = Named(new QMenuBar(this), "mnuQConf");
    QMenu* file = menus->addMenu(QStringLiteral("&File"));
    file->addAction(actExport);
    file->addAction(actImport);
    file->addSeparator();
    file->addAction(actPrint);
    file->addSeparator();
    Named(file->addAction(QStringLiteral("Close"), this, &TfrmQConf::cmdBackClick), "mnuClose");
    QMenu* edit = menus->addMenu(QStringLiteral("&Edit"));
    edit->addAction(actCopy);
    edit->addAction(actCut);
    edit->addAction(actPaste);
    edit->addSeparator();
    edit->addAction(actFill);
    edit->addAction(actSeriesFill);
    edit->addAction(actReplace);
    mnuSort = Named(menus->addMenu(QStringLiteral("&Sort")), "mnuSort");
    const std::array<QString, kColumns> sortTexts = {QStringLiteral("Sort by Address"), QStringLiteral("Sort by Type"),
                                                     QStringLiteral("Sort by Sub Type"), QStringLiteral("Sort by Zone"),
                                                     QStringLiteral("Sort by Location Text")};
    for (int c = 0; c < kColumns; ++c) {
        mnuSortBy[c] = mnuSort->addAction(sortTexts[c], this, [this, c] { SortBy(c); });
        mnuSortBy[c]->setCheckable(true);
    }
    // A checkable action flips its own mark when clicked, and a header click sorts without the
    // menu. The marks are therefore set anew from m_sortColumn each time the menu opens.
    connect(mnuSort, &QMenu::aboutToShow, this, [this] {
        for (int c = 0; c < kColumns; ++c)
            mnuSortBy[c]->setChecked(c == m_sortColumn);
    });
    layout->setMenuBar(menus);
    popGrid = Named(new QMenu(this), "popGrid");
    popGrid->addAction(actCopy);
    popGrid->addAction(actCut);
    popGrid->addAction(actPaste);

    auto* tools = Named(new QToolBar(this), "tlbQConf");
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The tool buttons show an action's icon text, the menus its text.
    auto toolButton = [tools](QAction* a, const QString& text) {
        a->setIconText(text);
        tools->addAction(a);
    };
    toolButton(actBack, QStringLiteral("Back"));
    tools->addSeparator();
    toolButton(actCopy, QStringLiteral("Copy"));
    toolButton(actCut, QStringLiteral("Cut"));
    toolButton(actPaste, QStringLiteral("Paste"));
    tools->addSeparator();
    toolButton(actFill, QStringLiteral("Fill"));
    toolButton(actSeriesFill, QStringLiteral("Series Fill"));
    toolButton(actReplace, QStringLiteral("Replace"));
    tools->addSeparator();
    toolButton(actExport, QStringLiteral("Export Panel"));
    toolButton(actImport, QStringLiteral("Import Panel"));
    toolButton(actPrint, QStringLiteral("Print List"));
    layout->addWidget(tools);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(6, 2, 6, 2);
    auto* heading = Named(new QLabel(QStringLiteral("Configure Zone and Location Text"), this), "lblTitle");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    title->addWidget(heading);
    title->addStretch(1);
    lblPanel = Named(new QLabel(QStringLiteral("Panel:"), this), "lblPanel");
    title->addWidget(lblPanel);
    cmbPanel = Named(new QComboBox(this), "cmbPanel");
    cmbPanel->setMaxVisibleItems(20);
    cmbPanel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbPanel->setMinimumContentsLength(24);
    // activated comes from the user's choice alone, so filling the list or setting its index in
    // code does not load a panel.
    connect(cmbPanel, &QComboBox::activated, this, &TfrmQConf::cmbPanelChange);
    title->addWidget(cmbPanel);
    layout->addLayout(title);

    pnlCharsLeft = Named(new QLabel(this), "pnlCharsLeft");
    pnlCharsLeft->setFrameShape(QFrame::Panel);
    pnlCharsLeft->setFrameShadow(QFrame::Sunken);
    pnlCharsLeft->setAlignment(Qt::AlignCenter);
    layout->addWidget(pnlCharsLeft);

    pgcQConf = Named(new QTabWidget(this), "pgcQConf");
    // The pages for all loops are built once and later hidden or shown by SetPanel. The stack must
    // be made before MakeGrid, which takes it as the grid's parent, and it then switches between
    // the label and the grid.
    for (int loop = 0; loop < kLoops; ++loop) {
        TLoopView& view = m_loops[loop];
        view.Tab = new QWidget(pgcQConf);
        view.Tab->setObjectName(QStringLiteral("tabLoop%1").arg(loop + 1));
        auto* inTab = new QVBoxLayout(view.Tab);
        inTab->setContentsMargins(0, 0, 0, 0);
        view.Stack = new QStackedWidget(view.Tab);
        view.NoDevices = Named(new QLabel(QStringLiteral("No Devices Fitted"), view.Stack), "lblNoDevices");
        view.NoDevices->setAlignment(Qt::AlignCenter);
        view.Grid = MakeGrid(loop);
        view.Stack->addWidget(view.NoDevices);
        view.Stack->addWidget(view.Grid);
        inTab->addWidget(view.Stack);
        pgcQConf->addTab(view.Tab, QStringLiteral("Loop %1").arg(loop + 1));
    }
    // Connected after the tabs are in, because adding the first one already changes the current
    // index. The handler writes to status panels that are created further down.
    connect(pgcQConf, &QTabWidget::currentChanged, this, &TfrmQConf::pgcQConfChange);
    layout->addWidget(pgcQConf, 1);

    auto* status = Named(new QStatusBar(this), "stbQConf");
    status->setSizeGripEnabled(false);
    constexpr std::array<int, 4> widths = {150, 70, 70, 50};
    // Left to right: panel name, caption of the current tab, address of the current row, and the
    // modified mark, which takes the remaining width.
    for (int i = 0; i < 4; ++i) {
        stbPanels[i] = new QLabel(status);
        stbPanels[i]->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        stbPanels[i]->setMinimumWidth(widths[i]);
        status->addWidget(stbPanels[i], i == 3 ? 1 : 0);
    }
    layout->addWidget(status);
}

// Builds an empty grid and ties its signals to the form. Handlers in the form work on the tab in
// front, so signals that can also come from a grid behind it are filtered here.
QTableWidget* TfrmQConf::MakeGrid(int loop)
{
    auto* grid = new TQConfGrid(0, kColumns, m_loops[loop].Stack);
    grid->setObjectName(QStringLiteral("stgLoop%1").arg(loop + 1));
    for (int c = 0; c < kColumns; ++c)
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(kColumnTitles[c]));
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    for (int c = 0; c < kColumns; ++c)
        header->resizeSection(c, kColumnWidths[c]);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // One delegate per grid: a delegate's commit and close signals go to every view that uses it.
    grid->setItemDelegate(new TQConfDelegate(this));
    grid->setWordWrap(false);
    // Shows the form the keys that reach the grid itself; keys typed into an open cell editor come
    // through the delegate's filter instead.
    grid->installEventFilter(this);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { popGrid->popup(grid->viewport()->mapToGlobal(at)); });
    connect(header, &QHeaderView::sectionClicked, this, &TfrmQConf::SortBy);
    // The status bar and the counter describe the loop in front, so a cursor change in another
    // loop's grid is ignored.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this, grid](int row, int column) {
                if (grid == ActiveGrid())
                    CurrentCellChanged(row, column);
            });
    connect(grid, &QTableWidget::itemSelectionChanged, this, [this, grid] {
        if (grid == ActiveGrid())
            UpdateFillCommands();
    });
    return grid;
}

void TfrmQConf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every show refills the grids, so SetPanel and AddLoopDevice must have run before it.
    FormShow();
}

bool TfrmQConf::eventFilter(QObject* watched, QEvent* event)
{
    // The key is only noted here. The event still goes on, and the grid acts on it afterwards.
    if (event->type() == QEvent::KeyPress && watched == ActiveGrid())
        GridKeyPressed(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}

// Keeps m_typing, which tells FollowPartner whether a commit came from a key that moves between
// rows. Typing "12" leaves it true; a following Down sets it false just before the cell is stored,
// so the cursor may skip the partner. A commit by Enter leaves it true and the cursor is not
// pushed on.
void TfrmQConf::GridKeyPressed(int key)
{
    m_typing = true;
    const QTableWidget* grid = ActiveGrid();
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Tab on the last row's location text only goes back to its zone: still typing on that row.
    if (tab && grid->currentColumn() == colLocationText && grid->currentRow() == grid->rowCount() - 1)
        return;
    if (tab || key == Qt::Key_Up || key == Qt::Key_Down)
        m_typing = false;
}

void TfrmQConf::FormShow()
{
    // Where no window manager maximises it the window still opens wide enough for every column
    // of the grid, and tall enough for a screenful of rows.
    const QTableWidget* grid = m_loops[0].Grid;
    int columns = 0;
    for (int c = 0; c < kColumns; ++c)
        columns += grid->horizontalHeader()->sectionSize(c);
    // Beside the columns: the window's margins, the frames of the pages and of the grid, and a
    // vertical scroll bar.
    const QMargins margins = layout()->contentsMargins();
    const int frames = 4 * (grid->frameWidth() + style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const QSize needed(columns + frames + grid->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right(),
                       kRowHeight * 30);
    const QSize room = screen() ? screen()->availableGeometry().size() : needed;
    // The window grows to the needed size but never shrinks to it, and the screen's free area is
    // the upper limit. This size matters wherever the maximised state set next has no effect.
    resize(qMin(qMax(width(), needed.width()), room.width()), qMin(qMax(height(), needed.height()), room.height()));
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    for (int loop = 0; loop < kLoops; ++loop)
        FillLoopGrid(loop);
    lblPanel->setVisible(!singlePanel());
    cmbPanel->setVisible(!singlePanel());
    // No key has been pressed in this show yet, so a state left from the last one must not count.
    m_typing = false;
    ShowFirstZoneCell();
}

// ---- Filling ----

void TfrmQConf::ClearGrids()
{
    // Brings every loop back to no rows. Which loops are shown stays as it was until SetPanel sets
    // it for the new panel.
    for (int loop = 0; loop < kLoops; ++loop) {
        TLoopView& view = m_loops[loop];
        EmptyGrid(view.Grid);
        view.Stack->setCurrentWidget(view.NoDevices);
        view.Rows.clear();
        view.IndexStale = true;
    }
    for (QLabel* panel : stbPanels)
        panel->clear();
    pnlCharsLeft->setText(QString::number(kLocationTextLength) + QStringLiteral(" Characters Left"));
    m_modified = false;
    m_sortColumn = colAddress;
    // Going to tab 0 sends a signal only when another tab was in front. With the signal blocked
    // and the handler called directly, it runs exactly once in both cases.
    const QSignalBlocker quiet(pgcQConf);
    pgcQConf->setCurrentIndex(0);
    pgcQConfChange();
}

void TfrmQConf::SetPanel(const QString& name, int loopCount)
{
    setWindowTitle(QStringLiteral("Quick Loop Configuration - ") + name);
    stbPanels[0]->setText(name);
    for (int i = 0; i < kLoops; ++i) {
        // A count of 2 shows indexes 0 and 1. FillLoopGrid reads this flag, so the count must be
        // set before the grids are filled.
        m_loops[i].Shown = loopCount > i;
        pgcQConf->setTabVisible(i, m_loops[i].Shown);
    }
}

void TfrmQConf::AddLoopDevice(int loop, int address, int subAddress, int zone, const QString& deviceTypeName,
                              const QString& subTypeName, const QString& locationText, int subDeviceKey)
{
    // A device on a loop the window has no tab for is dropped without a message.
    if (loop < 0 || loop >= kLoops)
        return;
    TLoopView& view = m_loops[loop];
    // Only the row list grows; the grid shows the device after the next FillLoopGrid. The index is
    // marked stale so that a lookup before then already finds it.
    view.Rows.push_back({address, subAddress, deviceTypeName, subTypeName, zone, locationText, subDeviceKey});
    view.IndexStale = true;
}

QWidget* TfrmQConf::LoopTab(int index) { return m_loops[index].Tab; }

void TfrmQConf::SetLoopTabCaption(int index, const QString& caption)
{
    pgcQConf->setTabText(index, caption);
    // The status bar holds its own copy of the current tab's caption, which would otherwise keep
    // the old text until the next tab change.
    if (index == pgcQConf->currentIndex())
        stbPanels[1]->setText(caption);
}

QString TfrmQConf::LoopTabCaption(int index) const { return pgcQConf->tabText(index); }

bool TfrmQConf::IsTabShown(int index) const { return m_loops[index].Shown; }

bool TfrmQConf::IsModified() const { return m_modified; }

void TfrmQConf::MarkModified()
{
    // Set by any stored edit and cleared by ClearGrids alone, so it covers all loops and survives
    // sorting and tab changes.
    m_modified = true;
    stbPanels[3]->setText(QStringLiteral("Modified"));
}

bool TfrmQConf::HasLoopRow(int loop, int subDeviceKey) const
{
    return RowOfKey(loop, subDeviceKey) >= 0;
}

// The pointer leads into the row vector. It holds until rows are added, cleared or sorted, so use
// it at once and don't keep it.
const RLoopDevice* TfrmQConf::StoredRow(int loop, int subDeviceKey) const
{
    const int row = RowOfKey(loop, subDeviceKey);
    return row < 0 ? nullptr : &m_loops[loop].Rows[size_t(row)];
}

int TfrmQConf::StoredZone(const RLoopDevice& row) const
{
    // The correction is made on the way out and the row keeps what it was given: zone 0 is read
    // back as 1 for a single panel and as 0 otherwise.
    return singlePanel() && row.Zone < 1 ? 1 : row.Zone;
}

int TfrmQConf::GetZone(int loop, int subDeviceKey) const
{
    const RLoopDevice* row = StoredRow(loop, subDeviceKey);
    // 0 is also the answer for an unknown key. HasLoopRow tells that apart from a device without a
    // zone.
    return row ? StoredZone(*row) : 0;
}

QString TfrmQConf::GetLocationText(int loop, int subDeviceKey) const
{
    const RLoopDevice* row = StoredRow(loop, subDeviceKey);
    return row ? row->LocationText : QString();
}

void TfrmQConf::RebuildIndex(int loop)
{
    // Just a mark: the work is done by the next RowOfKey, so several changes in a row cost one
    // rebuild.
    m_loops[loop].IndexStale = true;
}

// Finds a row by key in one step, through a table with a slot for each number between the lowest
// and highest key. Keys 1200 to 1260 give a base of 1200 and 61 slots, and key 1205 is looked up
// in slot 5. The table's size follows the spread of the keys, not the count of rows.
int TfrmQConf::RowOfKey(int loop, int subDeviceKey) const
{
    if (loop < 0 || loop >= kLoops)
        return -1;
    const TLoopView& view = m_loops[loop];
    if (view.IndexStale) {
        view.IndexStale = false;
        view.RowOfKey.clear();
        // Keys are record numbers: none is negative.
        int low = INT_MAX, high = -1;
        for (const RLoopDevice& row : view.Rows)
            if (row.SubDeviceKey >= 0) {
                low = std::min(low, row.SubDeviceKey);
                high = std::max(high, row.SubDeviceKey);
            }
        // Without a usable key the table is empty, and every lookup then ends in -1.
        view.KeyBase = high < 0 ? 0 : low;
        view.RowOfKey.assign(high < 0 ? 0 : size_t(high - low) + 1, -1);
        for (int i = 0; i < int(view.Rows.size()); ++i)
            if (const int key = view.Rows[size_t(i)].SubDeviceKey; key >= 0) {
                int& slot = view.RowOfKey[size_t(key - view.KeyBase)];
                // Where two rows carry the same key, the one standing first in the present order
                // is found.
                if (slot < 0)
                    slot = i;
            }
    }
    // Taken in 64 bits so that no requested key can overflow the subtraction. A key below the base
    // comes out negative and counts as not found.
    const int64_t at = int64_t(subDeviceKey) - view.KeyBase;
    return at >= 0 && at < int64_t(view.RowOfKey.size()) ? view.RowOfKey[size_t(at)] : -1;
}

// A strict "comes before" test, false for equal rows, as the sort requires. The default case
// covers the address column, where the sub-address settles equal addresses: 005.00 before 005.01.
bool TfrmQConf::CompareLoopRows(const RLoopDevice& a, const RLoopDevice& b, int column)
{
    switch (column) {
    case colDeviceType:
        return a.DeviceTypeName.compare(b.DeviceTypeName, Qt::CaseSensitive) < 0;
    case colSubType:
        return a.SubTypeName.compare(b.SubTypeName, Qt::CaseSensitive) < 0;
    case colZone:
        return a.Zone < b.Zone;
    case colLocationText:
        return a.LocationText.compare(b.LocationText, Qt::CaseSensitive) < 0;
    default:
        return a.Address != b.Address ? a.Address < b.Address : a.SubAddress < b.SubAddress;
    }
}

// Equal rows keep their order, so sorting by zone a list that stood by address leaves the devices
// within one zone by address.
void TfrmQConf::SortLoopRows(std::vector<RLoopDevice>& rows, int column)
{
    const auto less = [column](const RLoopDevice& a, const RLoopDevice& b) { return CompareLoopRows(a, b, column); };
    // The rows mostly come in the order shown (by address, as the panel holds them), and a stable
    // sort copies every row through a buffer even then.
    if (!std::is_sorted(rows.begin(), rows.end(), less))
        std::stable_sort(rows.begin(), rows.end(), less);
}

void TfrmQConf::FillLoopGrid(int loop)
{
    TLoopView& view = m_loops[loop];
    QTableWidget* grid = view.Grid;
    const bool rows = view.Shown && !view.Rows.empty();
    // The Replace command belongs to the loop in front; filling a loop behind it must not switch
    // it.
    if (loop == ActiveLoop())
        actReplace->setEnabled(rows);
    if (!rows) {
        EmptyGrid(grid);
        view.Stack->setCurrentWidget(view.NoDevices);
        return;
    }
    // Sorting the stored rows themselves keeps grid row and list position the same, which every
    // later cell edit relies on. The positions change with it, so the key index must be marked
    // stale.
    SortLoopRows(view.Rows, m_sortColumn);
    RebuildIndex(loop);

    // One row count and items made before they join the table: no signal, relayout or repaint per
    // row. Removing the old rows closes an open editor without committing it.
    const QSignalBlocker quiet(grid);
    grid->setUpdatesEnabled(false);
    EmptyGrid(grid);
    const int count = int(view.Rows.size());
    grid->setRowCount(count);
    // Without the selectable flag the first three columns stay out of selections, so a dragged
    // block holds cells of the two editable columns alone.
    const Qt::ItemFlags fixed = Qt::ItemIsEnabled;
    const Qt::ItemFlags editable = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    {
        // The view has its rows; each cell placed into them would tell it of one changed cell, a
        // cost as large as making the cell. It reads the cells when it paints, once they are all in.
        const QSignalBlocker quietModel(grid->model());
        for (int r = 0; r < count; ++r) {
            const RLoopDevice& entry = view.Rows[r];
            const QString texts[kColumns] = {addressText(entry), entry.DeviceTypeName, entry.SubTypeName,
                                             ZoneText(entry.Zone), entry.LocationText};
            for (int c = 0; c < kColumns; ++c)
                grid->setItem(r, c, Cell(texts[c], editableColumn(c) ? editable : fixed));
        }
    }
    grid->setUpdatesEnabled(true);
    // The cells went in with the model's signals blocked, so the view heard of none of them and is
    // told to paint here.
    grid->viewport()->update();
    view.Stack->setCurrentWidget(grid);
}

// Takes the cells out for reuse instead of letting the table delete them. takeItem hands ownership
// over, and m_spareCells holds it until Cell gives them to a grid again.
void TfrmQConf::EmptyGrid(QTableWidget* grid)
{
    {
        // Taken out quietly: the rows go next, and the view with them.
        const QSignalBlocker quietModel(grid->model());
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < kColumns; ++c)
                if (QTableWidgetItem* item = grid->takeItem(r, c))
                    m_spareCells.emplace_back(item);
    }
    // Done after the model's signals are released, because the view must learn that its rows are
    // gone.
    grid->setRowCount(0);
}

// A reused cell still carries its last text and flags, so both are set on every path. Anything
// else a cell may be given, such as a colour, would have to be reset here too.
QTableWidgetItem* TfrmQConf::Cell(const QString& text, Qt::ItemFlags flags)
{
    QTableWidgetItem* item = nullptr;
    if (m_spareCells.empty()) {
        item = new QTableWidgetItem(text);
    } else {
        item = m_spareCells.back().release();
        m_spareCells.pop_back();
        item->setText(text);
    }
    item->setFlags(flags);
    return item;
}

QTableWidget* TfrmQConf::LoopGrid(int loop) const { return m_loops[loop].Grid; }

// The tab widget reports -1 when it has no current tab; 0 keeps the array index valid.
int TfrmQConf::ActiveLoop() const { return std::max(0, pgcQConf->currentIndex()); }

QTableWidget* TfrmQConf::ActiveGrid() const { return m_loops[ActiveLoop()].Grid; }

std::vector<RLoopDevice>& TfrmQConf::LoopRows(int loop) { return m_loops[loop].Rows; }

void TfrmQConf::SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    // Writing a cell from code does not come back as an edit, since CellEdited is called by the
    // delegate alone.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
}

QString TfrmQConf::CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Affects the shown text alone; StoredZone applies the same rule when the zone is read back.
QString TfrmQConf::ZoneText(int zone) { return QString::number(singlePanel() && zone < 1 ? 1 : zone); }

void TfrmQConf::ShowFirstZoneCell()
{
    QTableWidget* grid = ActiveGrid();
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, colZone);
}

// ---- Window events ----

void TfrmQConf::pgcQConfChange()
{
    const int loop = ActiveLoop();
    stbPanels[1]->setText(pgcQConf->tabText(loop));
    stbPanels[2]->clear();
    const bool rows = m_loops[loop].Grid->rowCount() > 0;
    // A grid that has not been in front since its fill has no cursor yet. Setting it calls
    // CurrentCellChanged, which fills in the address panel.
    if (rows && m_loops[loop].Grid->currentRow() < 0)
        m_loops[loop].Grid->setCurrentCell(0, colZone);
    actReplace->setEnabled(rows);
    UpdateFillCommands();
    ShowCharsLeftOfCurrentRow();
}

void TfrmQConf::CurrentCellChanged(int row, int column)
{
    QTableWidget* grid = ActiveGrid();
    if (row < 0 || row >= grid->rowCount())
        return;
    // The fixed cells can still be clicked. Moving to the zone calls this handler again with an
    // editable column, and that inner call updates the status bar and counter.
    if (!editableColumn(column)) {
        grid->setCurrentCell(row, colZone);
        return;
    }
    stbPanels[2]->setText(CellText(grid, row, colAddress));
    ShowCharsLeftOfCurrentRow();
}

void TfrmQConf::cmbPanelChange()
{
    bool ok = false;
    // The entries must start with the node number in their first two characters: "12 Main hall"
    // gives 12. An entry without a number there is ignored.
    const int node = cmbPanel->currentText().left(2).toInt(&ok);
    if (!ok || !OnPanelChange)
        return;
    // The callback is the place where new rows are supplied; the fill below shows whatever it
    // leaves in the row lists.
    OnPanelChange(node);
    for (int loop = 0; loop < kLoops; ++loop)
        FillLoopGrid(loop);
    ShowFirstZoneCell();
}

// Closes with OK once every row of the shown loops passes. The first failing cell is brought to
// the front and the window stays open, so the user meets one problem at a time.
void TfrmQConf::cmdBackClick()
{
    for (int loop = 0; loop < kLoops; ++loop) {
        if (!m_loops[loop].Shown)
            continue;
        QTableWidget* grid = m_loops[loop].Grid;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (!StoredTextFits(CellText(grid, row, colLocationText), grid)) {
                // The tab is changed before the cell, as the cursor handler serves the grid in
                // front alone.
                pgcQConf->setCurrentIndex(loop);
                grid->setCurrentCell(row, colLocationText);
                return;
            }
            // The cell is tested and not the stored row: an emptied zone exists in the cell alone,
            // while the row still holds its former number.
            if (!CellText(grid, row, colZone).trimmed().isEmpty())
                continue;
            pgcQConf->setCurrentIndex(loop);
            MessageDlg(QStringLiteral("Please enter a Zone number or 0 for none"), TMsgDlgType::mtError, mbOK, this);
            grid->setCurrentCell(row, colZone);
            return;
        }
    }
    done(mrOk);
}

void TfrmQConf::SortBy(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    // The column is shared by all loops but only the one in front is sorted now. The others take
    // it up at their next fill.
    m_sortColumn = column;
    FillLoopGrid(ActiveLoop());
}

// ---- Cell stores ----

std::optional<int> TfrmQConf::CheckedZone(const QString& text, bool sayNotANumber)
{
    // Accepts 0 up to the highest zone, with blanks around the number. The flag silences the
    // message for text that is no number; a zone that is too high is reported either way.
    bool ok = false;
    const int zone = text.trimmed().toInt(&ok);
    // A negative zone is no zone number at all, refused as a word is.
    if (!ok || zone < 0) {
        if (sayNotANumber)
            MessageDlg(QStringLiteral("Zone must be numeric"), TMsgDlgType::mtError, mbOK, this);
        return std::nullopt;
    }
    const int highest = highestZone();
    if (zone > highest) {
        MessageDlg(QStringLiteral("Zone can not be greater than ") + QString::number(highest), TMsgDlgType::mtError, mbOK,
                   this);
        return std::nullopt;
    }
    return zone;
}

int TfrmQConf::PartnerRow(int loop, int row) const
{
    const std::vector<RLoopDevice>& rows = m_loops[loop].Rows;
    const RLoopDevice& entry = rows[row];
    if (!isSom(entry.DeviceTypeName) || entry.SubAddress > 1)
        return -1;
    const int other = 1 - entry.SubAddress;
    for (int r = 0; r < int(rows.size()); ++r) {
        if (rows[r].Address == entry.Address && rows[r].SubAddress == other)
            return r;
    }
    return -1;
}

bool TfrmQConf::SetRowZone(int loop, int row, int zone)
{
    TLoopView& view = m_loops[loop];
    // A zone out of range changes nothing, neither the row nor its partner.
    if (row < 0 || row >= int(view.Rows.size()) || zone < 0 || zone > highestZone())
        return false;
    view.Rows[row].Zone = zone;
    SetCellText(view.Grid, row, colZone, ZoneText(zone));
    // Both halves always get the same zone. The partner is written directly and not through this
    // method, which would come straight back to the first row.
    const int partner = PartnerRow(loop, row);
    if (partner >= 0) {
        view.Rows[partner].Zone = zone;
        SetCellText(view.Grid, partner, colZone, ZoneText(zone));
    }
    return true;
}

void TfrmQConf::FollowPartner(int loop, int row)
{
    // The partner's zone has just been set, so the cursor can pass it, but only when a moving key
    // caused the commit.
    if (m_typing || PartnerRow(loop, row) < 0)
        return;
    // The partner of sub-address 0 stands below it, of sub-address 1 above.
    const int step = m_loops[loop].Rows[row].SubAddress != 0 ? -1 : 1;
    // One row on from where the key that left the cell takes the cursor: the grid may store the
    // cell before or after its own move, so the step waits until that move is made.
    QPointer<QTableWidget> grid = m_loops[loop].Grid;
    // With Down on 005.00 in row 4, the grid moves to row 5, the partner, and the queued step goes
    // on to row 6. The grid is held by a guarded pointer because it may be gone when the call
    // runs.
    QMetaObject::invokeMethod(
        this,
        [grid, step] {
            const int to = grid ? grid->currentRow() + step : -1;
            if (to >= 0 && to < grid->rowCount())
                grid->setCurrentCell(to, grid->currentColumn());
        },
        Qt::QueuedConnection);
}

void TfrmQConf::SetRowLocationText(int loop, int row, const QString& typed)
{
    TLoopView& view = m_loops[loop];
    if (row < 0 || row >= int(view.Rows.size()))
        return;
    // Whatever brought the text (a cell, a paste, a replace, a fill), the row keeps one line.
    const QString text = StorableText(typed);
    // Row and cell get the same cleaned text, so reading back and printing agree.
    view.Rows[row].LocationText = text;
    SetCellText(view.Grid, row, colLocationText, text);
    // Fills and replaces pass through many rows, but the counter belongs to the row under the
    // cursor.
    if (loop == ActiveLoop() && row == view.Grid->currentRow())
        ShowCharsLeft(text);
}

void TfrmQConf::ShowCharsLeft(const QString& text)
{
    pnlCharsLeft->setText(QString::number(kLocationTextLength - text.size()) + kCharactersLeft);
}

void TfrmQConf::ShowCharsLeftOfCurrentRow()
{
    const QTableWidget* grid = ActiveGrid();
    const int row = grid->currentRow();
    if (row >= 0 && row < grid->rowCount())
        ShowCharsLeft(CellText(grid, row, colLocationText));
}

// Used both during typing and at commit, so the same length limit applies to each.
QString TfrmQConf::LocationTextTyped(const QString& text)
{
    ShowCharsLeft(text);
    return text.left(kLocationTextLength);
}

void TfrmQConf::CellEdited(int row, int column, const QString& text)
{
    // A message box shown below takes the focus from the cell editor, which can commit the same
    // text a second time. The flag drops that nested call.
    if (m_inCellEdit)
        return;
    const int loop = ActiveLoop();
    QTableWidget* grid = m_loops[loop].Grid;
    if (row < 0 || row >= grid->rowCount() || !editableColumn(column))
        return;
    m_inCellEdit = true;
    // A reference into the row list. It stays valid because the setters change rows in place and
    // nothing here sorts or refills.
    const RLoopDevice& entry = m_loops[loop].Rows[row];
    if (column == colZone) {
        ShowCharsLeftOfCurrentRow();
        // Leaving a cell untouched must not mark the window as modified or move the cursor past a
        // partner.
        if (text == CellText(grid, row, colZone)) {
            // Nothing typed: nothing to store.
        } else if (text.trimmed().isEmpty()) {
            // Left empty for now; Back asks for a zone before the window closes.
            SetCellText(grid, row, colZone, QString());
            // The stored zone is kept until a number is entered, so a refill such as a sort brings
            // the old one back into the cell.
            MarkModified();
        } else if (const std::optional<int> zone = CheckedZone(text)) {
            SetRowZone(loop, row, *zone);
            MarkModified();
            // Comes after the store, since skipping the partner makes sense only once it has its
            // zone.
            FollowPartner(loop, row);
        } else {
            // CheckedZone has told the user why; the cell goes back to the stored zone.
            SetCellText(grid, row, colZone, ZoneText(entry.Zone));
        }
    } else {
        const QString kept = LocationTextTyped(text);
        // Compared after the cut to length, so typing beyond the limit of a full text is no
        // change.
        if (kept != entry.LocationText) {
            SetRowLocationText(loop, row, kept);
            MarkModified();
        } else {
            SetCellText(grid, row, colLocationText, kept);
        }
    }
    m_inCellEdit = false;
}

// The cast holds because MakeGrid gives each grid a TQConfDelegate. The result is null while no
// cell is being edited.
QLineEdit* TfrmQConf::OpenEditor() const { return static_cast<TQConfDelegate*>(ActiveGrid()->itemDelegate())->OpenEditor(); }

// ---- Tools ----

namespace {
// The selection when it is rows top..bottom of one column.
struct TColumnRange {
    int Column = -1;
    int Top = -1;
    int Bottom = -1;
};
std::optional<TColumnRange> columnSelection(const QTableWidget* grid)
{
    const QModelIndexList cells = grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return std::nullopt;
    // Selected cells come in no fixed order, so the first one only starts the range and the loop
    // widens it.
    TColumnRange range{cells[0].column(), cells[0].row(), cells[0].row()};
    QSet<int> rows;
    for (const QModelIndex& cell : cells) {
        if (cell.column() != range.Column)
            return std::nullopt;
        rows.insert(cell.row());
        range.Top = std::min(range.Top, cell.row());
        range.Bottom = std::max(range.Bottom, cell.row());
    }
    // Rows 2, 3 and 5 count three, but 5 - 2 + 1 is 4, so a selection with a gap is refused.
    if (rows.size() != range.Bottom - range.Top + 1)
        return std::nullopt;
    return range;
}
}  // namespace

// A fill needs at least two rows of one editable column, as the top row is the source for those
// below. A series needs the location text column as well.
bool TfrmQConf::UpdateFillCommands()
{
    const std::optional<TColumnRange> range = columnSelection(ActiveGrid());
    const bool rows = range && range->Bottom > range->Top;
    const bool result = rows && editableColumn(range->Column);
    actFill->setEnabled(result);
    actSeriesFill->setEnabled(result && range->Column == colLocationText);
    return result;
}

void TfrmQConf::FillSelection(bool series)
{
    // The selection is checked again here, so the range read below is sure to have a value and at
    // least two rows.
    if (!UpdateFillCommands())
        return;
    const int loop = ActiveLoop();
    QTableWidget* grid = m_loops[loop].Grid;
    const TColumnRange range = *columnSelection(grid);
    const int column = range.Column;
    const QString top = CellText(grid, range.Top, column);
    if (column == colZone) {
        const std::optional<int> zone = CheckedZone(top, false);
        if (!zone)
            return;
        // The partner of a filled row follows through SetRowZone even when it lies outside the
        // selection.
        for (int row = range.Top; row <= range.Bottom; ++row)
            SetRowZone(loop, row, *zone);
        MarkModified();
        return;
    }
    int first = kNoNumber;
    // With step 0, SeriesText returns the top text as it is, which makes the plain fill a simple
    // copy.
    int step = 0;
    if (series) {
        first = NumberInText(top);
        const QString next = CellText(grid, range.Top + 1, column).trimmed();
        const int second = NumberInText(next);
        // Given up before the first row is written, so no half-filled series is left.
        if (first == kNumberTooLarge || second == kNumberTooLarge)
            return;
        // The first two rows set the pace: "Room 5" over "Room 7" gives step 2 and goes on with
        // "Room 9". If the second row has no number the step is 1; if both numbers are equal it is
        // 0 and the top text is copied.
        step = second == kNoNumber ? 1 : second - first;
    }
    for (int row = range.Top, k = 0; row <= range.Bottom; ++row, ++k)
        SetRowLocationText(loop, row, SeriesText(top, first, step, k));
    MarkModified();
}

void TfrmQConf::cmdRepClick()
{
    // Built at the first use and kept in m_replace; as a child of the window it goes when the
    // window does.
    if (!m_replace)
        m_replace = new TQConfReplaceDialog(this);
    ShowModal(m_replace);
}

void TfrmQConf::ReplaceReplace(const QString& find, const QString& replace)
{
    const int loop = ActiveLoop();
    QTableWidget* grid = m_loops[loop].Grid;
    // An empty find text would match at the start of every row, so the loop does not run for it.
    // Rows are not sorted again while replacing, even when sorted by location text, so the row
    // numbers hold to the end.
    for (int row = 0; row < grid->rowCount() && !find.isEmpty(); ++row) {
        QString text = CellText(grid, row, colLocationText);
        const qsizetype at = text.indexOf(find, 0, Qt::CaseSensitive);
        if (at < 0)
            continue;
        // Replaces the match at this position alone: with "Hall" for "Lab", "Lab Lab" becomes
        // "Hall Lab".
        text.replace(at, find.size(), replace);
        SetRowLocationText(loop, row, text);
    }
    // A replace counts as an edit of the grid whether or not a text held the find text.
    MarkModified();
}

namespace {
// The left column and top row of a grid's selection, or its current cell when nothing is selected.
QPoint selectionCorner(const QTableWidget* grid)
{
    const QModelIndexList cells = grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return {grid->currentColumn(), grid->currentRow()};
    // x is the column and y the row. The two minimums are taken separately because the cells come
    // in no fixed order.
    QPoint corner(cells[0].column(), cells[0].row());
    for (const QModelIndex& cell : cells)
        corner = {std::min(corner.x(), cell.column()), std::min(corner.y(), cell.row())};
    return corner;
}
}  // namespace

void TfrmQConf::actCopyExecute()
{
    QTableWidget* grid = ActiveGrid();
    // The row is the cursor's and the column is the selection's left one, so a block of several
    // rows still copies a single cell.
    const int row = grid->currentRow();
    const int column = selectionCorner(grid).x();
    if (row < 0 || column < 0)
        return;
    // This list is the window's own and is what Paste reads; the system clipboard is not touched
    // here.
    PrivateClipboard = QStringList{CellText(grid, row, column)};
}

void TfrmQConf::actCutExecute()
{
    actCopyExecute();
    // Text marked in an open editor is cut the usual way, to the system clipboard. Otherwise the
    // copied cell text is put there.
    if (QLineEdit* editor = OpenEditor(); editor && editor->hasSelectedText())
        editor->cut();
    else if (!PrivateClipboard.isEmpty())
        QGuiApplication::clipboard()->setText(PrivateClipboard.constFirst());
    MarkModified();
}

void TfrmQConf::actPasteExecute()
{
    if (PrivateClipboard.isEmpty())
        return;
    const int loop = ActiveLoop();
    QTableWidget* grid = m_loops[loop].Grid;
    const QPoint corner = selectionCorner(grid);
    const int column = corner.x();
    if (!editableColumn(column) || corner.y() < 0)
        return;
    // Entries go down one row each from the top of the selection, and those beyond the last row
    // are dropped.
    for (int j = 0; j < PrivateClipboard.size() && corner.y() + j < grid->rowCount(); ++j) {
        const int row = corner.y() + j;
        if (column == colZone) {
            const std::optional<int> zone = CheckedZone(PrivateClipboard[j], false);
            if (!zone)
                return;
            SetRowZone(loop, row, *zone);
        } else {
            SetRowLocationText(loop, row, PrivateClipboard[j]);
        }
    }
    MarkModified();
}

// ---- Print ----

namespace {
// Positions on the page. The first page has the title at 250, the loop at 400 and the lines from
// 500. Later pages have no title: the loop moves up to 210 and the column titles take its place at
// 400.
constexpr int kPrintLeft = 75;
constexpr int kPageNumberLeft = 2000;
constexpr int kFirstHeadingTop = 250;
constexpr int kLoopHeadingTop = 400;
constexpr int kLaterHeadingTop = 210;
constexpr int kLinesTop = 500;
constexpr int kLineGap = 20;
constexpr int kLastLineOfPage = 50;  // a page holds lines 0..50

QString pageNumber(int page) { return QStringLiteral("[ %1]").arg(page); }
}  // namespace

// Lines up the columns by padding with blanks, so it needs a fixed-pitch font. Row -1 gives the
// column titles. The location text is also cut to its width; the other columns are padded but
// never shortened.
QString TfrmQConf::PrintLine(const QTableWidget* grid, int row) const
{
    auto text = [grid, row](int column) {
        return row < 0 ? grid->horizontalHeaderItem(column)->text() : CellText(grid, row, column);
    };
    const QString type = text(colDeviceType);
    const int typeWidth = int(std::min<qsizetype>(40, type.size() + 33));
    return text(colAddress).leftJustified(10) + type.leftJustified(typeWidth) + text(colSubType).leftJustified(12) +
           text(colZone).leftJustified(6) + text(colLocationText).leftJustified(kLocationTextLength, QLatin1Char(' '), true) +
           (row < 0 ? QStringLiteral("Checked") : QStringLiteral("[]"));
}

// Prints the loop in front as its cells stand, in the current sort order. False means that the
// document could not be started, continued or ended.
bool TfrmQConf::PrintList()
{
    IPrinter& printer = ApplicationPrinter();
    std::unique_ptr<IPrintSurface> surface = printer.BeginDocument(windowTitle());
    if (!surface)
        return false;
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    surface->SetFont(font);
    // Measured after SetFont, since the height depends on the font in use.
    const int lineStep = kLineGap + surface->FontHeight();
    const QTableWidget* grid = ActiveGrid();
    const QString loopHeading = QStringLiteral("Loop ") + QString::number(ActiveLoop() + 1);
    const QString header = PrintLine(grid, -1);

    surface->DrawText(kPrintLeft, kFirstHeadingTop, ApplicationTitle() + QStringLiteral(" - ") + cmbPanel->currentText());
    surface->DrawText(kPrintLeft, kLoopHeadingTop, loopHeading);
    int page = 1;
    int y = kLinesTop;
    int onPage = 0;
    const int rows = grid->rowCount();
    // Starts at -1 so that the column titles count as the first page's first line. That page thus
    // holds the titles and 50 rows. Later pages print the titles above the lines and hold 51 rows,
    // so 51 devices need a second page for the last one.
    for (int row = -1; row < rows; ++row) {
        surface->DrawText(kPrintLeft, y, row < 0 ? header : PrintLine(grid, row));
        y += lineStep;
        // A full page is ended only when a line follows, so no page is left with headings alone.
        if (onPage < kLastLineOfPage || row + 1 == rows) {
            ++onPage;
            continue;
        }
        // The number is written when a page is finished, before NewPage moves on; the last page
        // gets its own after the loop.
        surface->DrawText(kPageNumberLeft, page == 1 ? kLoopHeadingTop : kLaterHeadingTop, pageNumber(page));
        if (!surface->NewPage())
            return false;
        ++page;
        surface->DrawText(kPrintLeft, kLaterHeadingTop, loopHeading);
        surface->DrawText(kPrintLeft, kLoopHeadingTop, header);
        y = kLinesTop;
        onPage = 0;
    }
    surface->DrawText(kPageNumberLeft, kLaterHeadingTop, pageNumber(page));
    return surface->EndDocument();
}

void TfrmQConf::actPrintExecute()
{
    // Cancelling the print dialog is no error, so it ends without a message.
    if (!ApplicationPrinter().ExecPrintDialog(this))
        return;
    if (!PrintList())
        MessageDlg(QStringLiteral("Error Printing Loop"), TMsgDlgType::mtError, mbOK, this);
}
