/*
 * Runs the bar below the list: a title strip that rolls the pages up and down, a line above it
 * that drags its height, and an Items page whose list offers things to add to the configuration.
 * The key stored on a row is what travels: a double click, the popup menu and a drop on the list
 * beside the tree end in Dispatch, which hands it to the configuration commands. FillAddList and
 * its sister fills choose the rows and press the family buttons to match. The sizing methods share
 * the bar's height, and the title text doubles as the mark of a rolled-up bar.
 */
#include "shell/ZpAddBarPanel.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ListView.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "shell/ZpNotes.h"
#include "shell/ZpWebAddresses.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpRuzurodaList.h"

// More than a caption: Splitter1Moved compares the strip's text with it to learn whether the bar
// is rolled up, so no page title may read the same.
const QString TAddBarPanel::kRolledUpTitle = QStringLiteral("Click to Show");

namespace {
// The family column slides in by this many pixels a tick: 70 / 7 makes ten ticks, four
// milliseconds apart.
constexpr int kSlideStep = 7;
constexpr int kSlideWidth = 70;
constexpr int kSlideInterval = 4;
constexpr int kTitleHeight = 23;
const QString kListHint = QStringLiteral("Double Click to Add or Drag to New Location");

// Every item takes its whole grid cell, its caption wrapped in the cell's whole width under the
// picture. The style would wrap a caption a second time inside the width of its longest line, where
// a name such as "QPE/QPG/QPK Photo Sensor" takes one line more than there is room for and is cut.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    explicit TGridCellDelegate(TAddList* list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without a grid there is no cell to fill, so the style's own size serves.
        return m_list->gridSize().isValid() ? m_list->gridSize() : QStyledItemDelegate::sizeHint(option, index);
    }
    // Draws an item in two passes: the style paints the picture with the text taken out, then the
    // caption is drawn here in the room CaptionRoom gives. Both passes use CaptionMargin, so the
    // caption starts where the picture's part ends.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QStyle* style = m_list->style();
        const int margin = m_list->CaptionMargin();
        QStyleOptionViewItem picture(item);
        // Both the text and the display flag go, so that the style lays out an icon alone and does
        // not wrap a caption of its own.
        picture.text.clear();
        picture.features &= ~QStyleOptionViewItem::HasDisplay;
        picture.rect.setHeight(item.decorationSize.height() + 2 * margin);
        style->drawControl(QStyle::CE_ItemViewItem, &picture, painter, item.widget);
        const QRect room = m_list->CaptionRoom(item.rect);
        // The rectangle the wrapped caption really takes; a selected item is highlighted over this
        // and not over the whole room.
        const QRect used = item.fontMetrics.boundingRect(room, TAddList::kCaptionFlags, item.text);
        // The same three groups the style tells apart, so that the caption's colours fade with a
        // disabled item or an inactive window.
        const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        const bool selected = item.state & QStyle::State_Selected;
        // The pen and font set below must not leak into the next item, which is drawn with the
        // same painter.
        painter->save();
        if (selected)
            painter->fillRect(used.adjusted(-margin, 0, margin, 0), item.palette.brush(group, QPalette::Highlight));
        painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        painter->drawText(room, TAddList::kCaptionFlags, item.text);
        painter->restore();
    }

private:
    TAddList* m_list;
};

// Gives the key a drag carries, or an empty string when there is no data or it is of another type;
// callers need only look at the string.
QString DragKeyOf(const QMimeData* data)
{
    return data && data->hasFormat(TNotesEdit::DragKeyFormat())
               ? QString::fromUtf8(data->data(TNotesEdit::DragKeyFormat()))
               : QString();
}
}  // namespace

// ---- The line above the bar ----

TLineSplitter::TLineSplitter(QWidget* bar, QWidget* parent) : QFrame(parent), m_bar(bar)
{
    setObjectName(QStringLiteral("Splitter1"));
    setFixedHeight(4);
    setCursor(Qt::SizeVerCursor);
}

// The height is reckoned from the press and not from the last move, so rounding never adds up.
// Pressed at a height of 200, a drag 30 pixels down gives 170; one of 250 down stops at 0. Moved
// is emitted after the height is set, as Splitter1Moved reads it back.
void TLineSplitter::DragBy(int dy)
{
    m_bar->setFixedHeight(std::max(0, m_pressHeight - dy));
    emit Moved();
}

void TLineSplitter::mousePressEvent(QMouseEvent* event)
{
    // Global coordinates, because the line itself moves along with the bar while it is dragged.
    m_pressY = int(event->globalPosition().y());
    m_pressHeight = m_bar->height();
}

void TLineSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        DragBy(int(event->globalPosition().y()) - m_pressY);
}

// ---- The add list ----

TAddList::TAddList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstAdd"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWordWrap(true);
    setIconSize(QSize(32, 32));
    // Room for three lines of caption: the catalogue's long names run to that.
    setGridSize(QSize(104, 80));
    setItemDelegate(new TGridCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(false);
    setToolTip(kListHint);
}

// The style's focus margin plus one pixel, the space kept round both the picture and the caption.
int TAddList::CaptionMargin() const
{
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

// What is left of a cell below its picture. In an 80 by 104 grid cell (height by width) with a
// margin of 3, the picture takes 32 + 6 = 38 pixels, leaving a caption 98 wide and 42 high. The +
// 1 is needed because QRect's bottom is the last row inside the rectangle.
QRect TAddList::CaptionRoom(const QRect& cell) const
{
    const int margin = CaptionMargin();
    const int top = cell.top() + iconSize().height() + 2 * margin;
    return QRect(cell.left() + margin, top, cell.width() - 2 * margin, cell.bottom() + 1 - top);
}

// Replaces the view's own drag so that the item's key is carried in the program's format. The
// proposed actions are not used: a drag from here is a copy, and the row stays in the list.
void TAddList::startDrag(Qt::DropActions)
{
    QListWidgetItem* item = currentItem();
    if (!item)
        return;
    const QString key = item->data(KeyRole).toString();
    auto* data = new QMimeData;
    data->setData(TNotesEdit::DragKeyFormat(), key.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The drag object takes over the data, and Qt disposes of the drag itself when it is done.
    drag->setPixmap(item->icon().pixmap(iconSize()));
    if (DragKeySet)
        DragKeySet(key);
    // Returns only when the drag has ended, dropped or cancelled; the key announced before it is
    // therefore withdrawn right after it in both cases.
    drag->exec(Qt::CopyAction);
    if (DragKeySet)
        DragKeySet(QString());
}

// Nothing is dropped on the add list itself.
void TAddList::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
// Moves are refused as well as the entry, since the view's own handler could otherwise accept
// them.
void TAddList::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void TAddList::dropEvent(QDropEvent* event) { event->ignore(); }

// ---- The bar ----

TAddBarPanel::TAddBarPanel(IMainContext& context, const TAddBarWidgets& widgets)
    : QObject(widgets.pnlAddbar), m_context(context), w(widgets)
{
    // The title strip over the pages.
    ppnlmainaddbartop = new QWidget(w.pnlAddbar);
    ppnlmainaddbartop->setObjectName(QStringLiteral("ppnlmainaddbartop"));
    ppnlmainaddbartop->setFixedHeight(kRolledUp);
    auto* strip = new QHBoxLayout(ppnlmainaddbartop);
    strip->setContentsMargins(2, 0, 2, 0);
    cmdAddBar = new QToolButton(ppnlmainaddbartop);
    cmdAddBar->setObjectName(QStringLiteral("cmdAddBar"));
    cmdAddBar->setAutoRaise(true);
    pnlmainaddbartop = new QLabel(ppnlmainaddbartop);
    pnlmainaddbartop->setObjectName(QStringLiteral("pnlmainaddbartop"));
    strip->addWidget(cmdAddBar);
    strip->addWidget(pnlmainaddbartop, 1);
    connect(cmdAddBar, &QToolButton::clicked, this, &TAddBarPanel::cmdAddBarClick);
    // A press anywhere on the strip or its label rolls the bar, not just one on the button;
    // eventFilter sees to it.
    ppnlmainaddbartop->installEventFilter(this);
    pnlmainaddbartop->installEventFilter(this);
    // The strip has to come first in the bar's layout to stand above the pages.
    if (auto* layout = qobject_cast<QVBoxLayout*>(w.pnlAddbar->layout()))
        layout->insertWidget(0, ppnlmainaddbartop);
    connect(w.pgcMain, &QTabWidget::currentChanged, this, &TAddBarPanel::pgcMainChange);

    // The Items page: the family column on the left, the add list beside it.
    auto* items = new QHBoxLayout(w.tabItems);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    // The family column is taken from where it was built and becomes the left column of this page,
    // its buttons now stacked downwards. It stays hidden until FillAddList asks for it.
    w.pnlRurevu->setParent(w.tabItems);
    if (auto* column = qobject_cast<QBoxLayout*>(w.pnlRurevu->layout()))
        column->setDirection(QBoxLayout::TopToBottom);
    w.pnlRurevu->hide();
    items->addWidget(w.pnlRurevu);
    lstAdd = new TAddList(w.tabItems);
    items->addWidget(lstAdd, 1);
    // Keeps the configuration commands informed of the key being dragged, for as long as the drag
    // lasts.
    lstAdd->DragKeySet = [this](const QString& key) { m_context.Config().FDragKey = key; };
    connect(lstAdd, &QListWidget::itemDoubleClicked, this, [this] { lstAddDblClick(); });
    connect(lstAdd, &QListWidget::itemSelectionChanged, this, &TAddBarPanel::lstAddSelectItem);
    tmrslide = new QTimer(this);
    tmrslide->setObjectName(QStringLiteral("tmrslide"));
    tmrslide->setInterval(kSlideInterval);
    connect(tmrslide, &QTimer::timeout, this, &TAddBarPanel::tmrslideTimer);

    // The popup: "Add 1 New to Config" .. "Add 10 New to Config"; the tag is the quantity.
    mnupopAddbar = new QMenu(lstAdd);
    mnupopAddbar->setObjectName(QStringLiteral("mnupopAddbar"));
    for (int n = 1; n <= 10; ++n) {
        QAction* item = mnupopAddbar->addAction(QStringLiteral("Add %1 New to Config").arg(n));
        item->setObjectName(n == 1 ? QStringLiteral("mnuAddtoconfig") : QStringLiteral("mnuAdd%1").arg(n));
        // The first entry passes 0, the same count a double click or a drop passes; the others
        // pass their number, so "Add 4 New to Config" passes 4.
        const int tag = n == 1 ? 0 : n;
        connect(item, &QAction::triggered, this, [this, tag] { mnuAddtoconfigClick(tag); });
        mnuAdd[size_t(n - 1)] = item;
    }
    lstAdd->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entries are enabled or greyed before the menu opens, and the point is in the viewport's
    // coordinates, so it is mapped from there.
    connect(lstAdd, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        mnupopAddbarPopup();
        mnupopAddbar->popup(lstAdd->viewport()->mapToGlobal(at));
    });

    // The family buttons; the status unit's is not offered.
    if (QToolButton* b = Button("cmdlstStatus"))
        b->hide();
    // The lambda keeps only the pointer, which stays valid because these names are string
    // literals. FamilyClick finds the button and its family by that name.
    for (const char* name : {"cmdlstRA95", "cmdlstV90", "cmdlstVeriviv", "cmdlstStatus"})
        if (QToolButton* b = Button(name))
            connect(b, &QToolButton::clicked, this, [this, name] { FamilyClick(name); });
    if (QToolButton* b = Button("cmdRadioDevices"))
        connect(b, &QToolButton::clicked, this, &TAddBarPanel::cmdRadioDevicesClick);
    if (QToolButton* b = Button("cmdLoop"))
        connect(b, &QToolButton::clicked, this, &TAddBarPanel::cmdLoopClick);

    // The list beside the tree takes an item as a double click would add it.
    if (w.ListView) {
        // Drag events arrive at the viewport and not at the view around it, so it is the viewport
        // that must accept drops and be filtered.
        w.ListView->setAcceptDrops(true);
        w.ListView->viewport()->setAcceptDrops(true);
        w.ListView->viewport()->installEventFilter(this);
    }

    // Put in at the bar's own index, the line pushes the bar down one place and so stands directly
    // above it.
    Splitter1 = new TLineSplitter(w.pnlAddbar, w.pnlAddbar->parentWidget());
    if (auto* layout = qobject_cast<QBoxLayout*>(w.pnlAddbar->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(w.pnlAddbar), Splitter1);
    connect(Splitter1, &TLineSplitter::Moved, this, &TAddBarPanel::Splitter1Moved);
    SetHeight(kWorkingHeight);
    SetOpenState(true);
    pnlmainaddbartop->setText(PageTitle(w.pgcMain->currentIndex()));
}

// Looks a family button up by object name. The answer is null when the column has no such button,
// and callers must test for it.
QToolButton* TAddBarPanel::Button(const char* name) const
{
    return w.pnlRurevu->findChild<QToolButton*>(QLatin1String(name));
}

// Reads which family buttons are down; a missing button counts as up. The values are given by
// position, so their order must follow the members of TFamilyButtons.
TFamilyButtons TAddBarPanel::Buttons() const
{
    const auto down = [this](const char* name) {
        QToolButton* b = Button(name);
        return b && b->isChecked();
    };
    return {down("cmdlstDisco"), down("cmdlstRA95"), down("cmdlstV90"), down("cmdlstVeriviv"),
            down("cmdlstStatus"), down("cmdRadioDevices")};
}

// Sets each button's state without running its handler: setChecked emits toggled, while the
// handlers are connected to clicked.
void TAddBarPanel::SetButtons(const TFamilyButtons& b)
{
    const auto set = [this](const char* name, bool down) {
        if (QToolButton* button = Button(name))
            button->setChecked(down);
    };
    set("cmdlstDisco", b.Dodedaziv);
    set("cmdlstRA95", b.RA95);
    set("cmdlstV90", b.V90);
    set("cmdlstVeriviv", b.VEriviv);
    set("cmdlstStatus", b.Status);
    set("cmdRadioDevices", b.ZUzevar);
}

// ---- Items ----

void TAddBarPanel::SetItems(const std::vector<TAddBarItem>& items)
{
    lstAdd->clear();
    for (const TAddBarItem& item : items) {
        // Built with the list as parent, a row adds itself at the end and belongs to the list,
        // which deletes it on clear.
        auto* row = new QListWidgetItem(TNavigatorView::Picture(item.Image), item.Caption, lstAdd);
        row->setData(TAddList::KeyRole, item.Key);
        row->setToolTip(AddBarInfoTip(item.Caption, item.Key));
    }
}

void TAddBarPanel::ClearAddList()
{
    lstAdd->clear();
}

// Starts at the second entry, so "Add 1 New to Config" stays in the popup whatever is asked.
void TAddBarPanel::SetAddQuantityItemsVisible(bool visible)
{
    for (size_t i = 1; i < mnuAdd.size(); ++i)
        mnuAdd[i]->setVisible(visible);
}

void TAddBarPanel::ShowStartItems()
{
    SetItems(StartPageAddItems());
}

// Fills the list for the item selected in the tree. AddBarItems decides everything from the
// network, the key, the project's kind and the buttons now down; the rest carries its answer out:
// rows, buttons, popup entries and the family column.
void TAddBarPanel::FillAddList(const QString& selectedKey)
{
    TRuzurodaList* list = m_context.RuzurodaListView();
    const bool shown = list && list->FFamilyPanelShown;
    const TAddBarView view = AddBarItems(m_context.Network(), selectedKey, m_context.IsLiteProject(), shown, Buttons());
    SetItems(view.Items);
    SetButtons(view.Buttons);
    // Only ever shows the entries here; hiding them is left to the caller and to lstAddSelectItem.
    if (view.QuantityItems)
        SetAddQuantityItemsVisible(true);
    // The column starts at no width and tmrslideTimer widens it. The timer may be started first,
    // as it cannot tick before control is back in the event loop.
    if (view.Family == TFamilyColumn::SlideIn) {
        tmrslide->start();
        w.pnlRurevu->setFixedWidth(0);
    }
    if (view.Family != TFamilyColumn::Hidden)
        w.pnlRurevu->show();
    // Only a selection of kind 'C' settles whether the column counts as shown; others leave the
    // remembered value alone for the next fill.
    if (list && KeyKind(selectedKey) == u'C')
        list->FFamilyPanelShown = view.FamilyShown;
}

// Lists the devices of the families pressed and makes the buttons agree with them. In product mode
// 1 the choice is restricted even for a variant panel; otherwise only a lite project without a
// variant panel is restricted.
void TAddBarPanel::FillFamilyList(TFamilyButtons buttons)
{
    TNetNode* nodes = m_context.Network().FNodes.get();
    const bool variant = nodes && nodes->IsOpen() && nodes->IsVariantPanel();
    const bool restricted = GetProductMode() == 1 || (m_context.IsLiteProject() && !variant);
    SetItems(FamilyListItems(buttons, restricted));
    SetButtons(buttons);
}

void TAddBarPanel::FillRadioCodeList()
{
    TNetNode* nodes = m_context.Network().FNodes.get();
    // With no open node record to ask, protocol 'A' is assumed.
    SetItems(RadioCodeListItems(nodes && nodes->IsOpen() ? nodes->FRecord.Protocol : 'A'));
}

void TAddBarPanel::cmdlstDiscoClick()
{
    FamilyClick("cmdlstDisco");
}

// Makes one family the only one pressed and lists it. A checkable button has already changed state
// when clicked arrives, so a second click on a pressed button finds it up; it is pressed again,
// and a family cannot be switched off by clicking it twice.
void TAddBarPanel::FamilyClick(const char* name)
{
    QToolButton* own = Button(name);
    TFamilyButtons alone;
    const QString n = QLatin1String(name);
    if (own && own->isChecked())
        SetButtons(alone);  // the other family buttons are released
    // Needed in both cases: the release above let this button go too, or the click itself did.
    if (own)
        own->setChecked(true);
    alone.Dodedaziv = n == u"cmdlstDisco";
    alone.RA95 = n == u"cmdlstRA95";
    alone.V90 = n == u"cmdlstV90";
    alone.VEriviv = n == u"cmdlstVeriviv";
    alone.Status = n == u"cmdlstStatus";
    // The fill sets the buttons from the same value, which also releases the others when the click
    // had let this one up.
    FillFamilyList(alone);
}

// With protocol U enabled the button lists the radio codes when pressed and does nothing when
// released. Otherwise the wireless family is listed either way, and the fill leaves its button
// pressed.
void TAddBarPanel::cmdRadioDevicesClick()
{
    QToolButton* radio = Button("cmdRadioDevices");
    const bool down = radio && radio->isChecked();
    if (gProtocolUEnabled) {
        if (down)
            FillRadioCodeList();
        return;
    }
    if (down)
        SetButtons({.ZUzevar = true});
    FillFamilyList({.ZUzevar = true});
}

void TAddBarPanel::cmdLoopClick()
{
    QToolButton* loop = Button("cmdLoop");
    if (loop && loop->isChecked())
        m_context.RefreshList(false);
}

// ---- The add list's handlers ----

void TAddBarPanel::Dispatch(const QString& key, int count)
{
    TConfigCommands& config = m_context.Config();
    config.FDragKey = key;
    config.DispatchAddBarItem(key, QString(), QString(), count, key);
    m_context.Config().FDragKey.clear();
}

void TAddBarPanel::lstAddDblClick()
{
    // The current item can outlive its selection, so both are asked for; a current row that is not
    // selected adds nothing.
    if (QListWidgetItem* item = lstAdd->currentItem(); item && item->isSelected())
        Dispatch(item->data(TAddList::KeyRole).toString(), 0);
}

void TAddBarPanel::mnuAddtoconfigClick(int tag)
{
    QListWidgetItem* item = lstAdd->currentItem();
    if (lstAdd->count() == 0 || !item || !item->isSelected())
        return;
    Dispatch(item->data(TAddList::KeyRole).toString(), tag);
    // Focus returns to the list so that more can be added from the keyboard. The item is not
    // touched after the dispatch, which may have led to a new fill.
    lstAdd->setFocus();
}

void TAddBarPanel::mnupopAddbarPopup()
{
    const bool selected = SelectedIndex() >= 0;
    for (QAction* item : mnuAdd)
        item->setEnabled(selected);
}

// Hides the quantity entries first and brings them back only for a key that may be added several
// at a time, so an empty selection leaves just the first.
void TAddBarPanel::lstAddSelectItem()
{
    SetAddQuantityItemsVisible(false);
    const int index = SelectedIndex();
    if (index >= 0 && AddCountItemsShown(lstAdd->item(index)->data(TAddList::KeyRole).toString()))
        SetAddQuantityItemsVisible(true);
}

void TAddBarPanel::ListViewDragDrop(const QString& key)
{
    if (key.isEmpty())
        return;
    Dispatch(key, 0);
}

bool TAddBarPanel::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ppnlmainaddbartop || watched == pnlmainaddbartop) && event->type() == QEvent::MouseButtonPress) {
        cmdAddBarClick();
        // The press ends here. Passed on from the label, it would reach the strip beneath and roll
        // the bar back at once.
        return true;
    }
    if (w.ListView && watched == w.ListView->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A drag-enter event is a kind of drag-move event, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Only keys beginning with "!" may be added here; a foreign drag yields an empty key
            // and is refused with the rest. The drop applies the same test again.
            if (DragKeyOf(drag->mimeData()).startsWith(u'!'))
                AcceptAsCopy(*drag);
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString key = DragKeyOf(drop->mimeData());
            if (!key.startsWith(u'!')) {
                drop->ignore();
                return true;
            }
            // Accepted before the key is dispatched, so the drag has its answer whatever the
            // adding goes on to do.
            AcceptAsCopy(*drop);
            ListViewDragDrop(key);
            return true;
        }
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- IAddBarList ----

int TAddBarPanel::SelectedIndex() const
{
    const QList<QListWidgetItem*> selected = lstAdd->selectedItems();
    // The list allows a single selection, so the first selected item is the only one; -1 means
    // none.
    return selected.isEmpty() ? -1 : lstAdd->row(selected.first());
}

int TAddBarPanel::ItemCount() const { return lstAdd->count(); }
bool TAddBarPanel::HasFocus() const { return lstAdd->hasFocus(); }

// An index outside the list is ignored, since item() then gives null.
void TAddBarPanel::SelectItem(int index)
{
    QListWidgetItem* item = lstAdd->item(index);
    if (!item)
        return;
    lstAdd->setCurrentItem(item);
    item->setSelected(true);
    lstAdd->scrollToItem(item);
    lstAdd->setFocus();
}

void TAddBarPanel::Repaint() { w.pnlAddbar->update(); }

void TAddBarPanel::NewProject(bool lite)
{
    if (OnNewProject)
        OnNewProject(lite);
}

// ---- Size and titles ----

QString TAddBarPanel::PageTitle(int page) const
{
    switch (page) {
    case 0: return QStringLiteral("Double Click on an item to add it to the Network or Drag and Drop to a new location");
    case 1:
        return QStringLiteral(
            "Drag and Drop Selected Location Text to Network Tree or Right Click for more Note Editor Options");
    default: return kMakerSite;
    }
}

// Open: the pages show and the button points down; rolled up: the strip alone, pointing up.
void TAddBarPanel::SetOpenState(bool open)
{
    cmdAddBar->setIcon(QApplication::style()->standardIcon(open ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    cmdAddBar->setToolTip(open ? QStringLiteral("Roll Up") : QStringLiteral("Open"));
}

void TAddBarPanel::SetHeight(int height)
{
    // The pages need more than the strip's height to show: at 21 they are hidden, at 22 they are
    // visible.
    w.pgcMain->setVisible(height > kRolledUp);
    w.pnlAddbar->setFixedHeight(height);
}

// Opens only a bar standing exactly at the strip's height, and only in a window taller than 315
// pixels. In every other case it rolls up, so in a window of 315 a click on a rolled-up bar leaves
// it rolled up.
void TAddBarPanel::cmdAddBarClick()
{
    if (w.pnlAddbar->height() == kRolledUp && w.Window->height() > 315) {
        SetHeight(kWorkingHeight);
        SetOpenState(true);
        pnlmainaddbartop->setText(PageTitle(w.pgcMain->currentIndex()));
        return;
    }
    SetOpenState(false);
    pnlmainaddbartop->setText(kRolledUpTitle);
    FSlideTag = 0;
    SetHeight(kRolledUp);
}

void TAddBarPanel::CollapseAddBar()
{
    SetHeight(kRolledUp);
    SetOpenState(false);
    pnlmainaddbartop->setText(kRolledUpTitle);
}

// Settles the bar after each step of a drag. An open bar pulled to 21 or less rolls up; a
// rolled-up bar pulled to 10 is put back to 21; one pulled up to 100 shows its pages again. All of
// this can happen within one drag, as the line keeps reckoning from the press.
void TAddBarPanel::Splitter1Moved()
{
    const int height = w.pnlAddbar->height();
    if (height == 0)
        CollapseAddBar();
    if (pnlmainaddbartop->text() != kRolledUpTitle && w.pnlAddbar->height() <= kRolledUp) {
        CollapseAddBar();
        return;
    }
    // A bar dragged below its strip stands at the strip's height.
    if (w.pnlAddbar->height() < kRolledUp)
        SetHeight(kRolledUp);
    if (w.pnlAddbar->height() > kRolledUp) {
        w.pgcMain->setVisible(true);
        SetOpenState(true);
        if (w.pgcMain->currentIndex() <= 1)
            pnlmainaddbartop->setText(PageTitle(w.pgcMain->currentIndex()));
    }
}

void TAddBarPanel::pgcMainChange()
{
    pnlmainaddbartop->setText(PageTitle(w.pgcMain->currentIndex()));
}

void TAddBarPanel::cmdfullsizeClick()
{
    SetOpenState(true);
    const int height = w.Window->height();
    if (height > 170) {
        // Never more than the window holds beside its bars and the list's strip: a taller add bar
        // would make the window grow, and the grown height would be saved as the user's.
        const int others = w.Window->layout()->minimumSize().height() - w.pnlAddbar->minimumHeight();
        // In a window 700 high whose other parts need 250, the limits are 554 and 450, and the bar
        // gets 450. Were the others to need only 120, the limit of 554 would hold.
        SetHeight(std::min(height - 146, height - others));
    }
    if (w.pnlAddbar->height() != kRolledUp)
        pnlmainaddbartop->setText(PageTitle(w.pgcMain->currentIndex()));
}

// One step of the slide. A fixed width is also the minimum width, so the last step is read back
// from the column itself and no counter is needed.
void TAddBarPanel::tmrslideTimer()
{
    const int width = w.pnlRurevu->minimumWidth() + kSlideStep;
    w.pnlRurevu->setFixedWidth(width);
    if (width >= kSlideWidth)
        tmrslide->stop();
}
