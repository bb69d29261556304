/*
 * Fills, ticks and counts the check-box lists of the wizards, and supplies the label tags, limit
 * checks and unique names they need. A fill runs BeginFill, AddRow for each row,
 * SortPendingByCaption if wanted, then EndFill; rows stay outside the tree until that last call.
 * Ticks live in the rows themselves, and a set of ticked rows mirrors them by listening to the
 * model, so it stays right while the list's own signals are blocked. Code that ticks rows blocks
 * those signals, and the commands that change several rows then report once through TicksChanged.
 */
#include "cause_effect/CEWizardKit.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

#include "platform/Dialogs.h"

namespace {
const char* const kTag = "Tag";
}

int LabelTag(const QLabel* label)
{
    // A label never given a tag has no such property, and the invalid variant converts to 0, the
    // same answer as for a null label.
    return label ? label->property(kTag).toInt() : 0;
}

void SetLabelTag(QLabel* label, int value)
{
    if (label)
        label->setProperty(kTag, value);
}

// The list's delegate. While the columns are widened it measures each text of a column once:
// within a column a row's size follows from its text and whether it has a check box (rows carry
// no picture or font of their own), and a large site repeats its type names and location texts
// over thousands of rows. Measuring every row again was a third of filling the largest site's
// lists.
class TCheckList::TMeasureOnce : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void Remember(bool on)
    {
        // The sizes hold for one pass only: both switching on and switching off empty them, so a
        // later change of font or style is measured afresh.
        m_remembering = on;
        m_sizes.clear();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_remembering)
            return QStyledItemDelegate::sizeHint(option, index);
        // The column and the check box share one number: column 0 with a box gives 1, column 3
        // without one gives 6. The same text in two columns is therefore measured separately.
        const TKey key{index.column() * 2 + int(index.data(Qt::CheckStateRole).isValid()),
                       index.data(Qt::DisplayRole).toString()};
        const auto known = m_sizes.constFind(key);
        if (known != m_sizes.cend())
            return *known;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_sizes.insert(key, size);
        return size;
    }

private:
    using TKey = std::pair<int, QString>;
    bool m_remembering = false;
    mutable QHash<TKey, QSize> m_sizes;
};

TCheckList::TCheckList(QWidget* parent) : TListView(parent), m_measure(new TMeasureOnce(this))
{
    setItemDelegate(m_measure);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    // Only column 0 carries the check box, so changes in other columns are not reported as ticks.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0)
            changed(item);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (m_doubleClickToggles)
            ToggleSelected();
    });
    // The model reports every change, also those made with the list's own signals blocked.
    QAbstractItemModel* rows = model();
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // An empty role list means that anything may have changed, so it has to be
                // recounted like a change of the check state.
                if (!topLeft.parent().isValid() && (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
                    recountRows(topLeft.row(), bottomRight.row());
            });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid())
            recountRows(first, last);
    });
    // This must happen before the removal: topLevelItem(i) still finds the rows here, while
    // afterwards the set would keep pointers to rows no longer in the list.
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                for (int i = first; i <= last; ++i)
                    m_ticked.remove(topLevelItem(i));
            });
    // Clearing the list resets the model without announcing each row's removal, so the set is
    // emptied here.
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { m_ticked.clear(); });
}

TCheckList::~TCheckList()
{
    // The base class empties the model after this part is gone: nothing may reach the count then.
    disconnect(model(), nullptr, this, nullptr);
}

void TCheckList::recountRows(int first, int last)
{
    for (int i = first; i <= last; ++i)
        NoteTick(topLevelItem(i));
}

void TCheckList::NoteTick(const QTreeWidgetItem* item)
{
    // A row still waiting for EndFill belongs to no tree and is not counted yet; its tick is
    // picked up when it is inserted.
    if (!item || item->treeWidget() != this || item->parent())
        return;
    if (item->checkState(0) == Qt::Checked)
        m_ticked.insert(item);
    else
        m_ticked.remove(item);
}

void TCheckList::BeginFill()
{
    // This deletes the rows, so row pointers held from an earlier fill are invalid from here on.
    // The key map is emptied below for the same reason.
    clear();
    qDeleteAll(m_pending);  // rows of a fill that never ended
    m_pending.clear();
    m_firstOfKey.clear();
    m_filling = true;
}

QTreeWidgetItem* TCheckList::AddRow(const QStringList& columns, qint64 key, int image)
{
    auto* item = new QTreeWidgetItem(columns);
    item->setData(0, Qt::UserRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    if (image >= 0)
        item->setData(0, Qt::UserRole + 1, image);
    // For a key carried by several rows the map keeps the row added first, and sorting the pending
    // rows later does not change that.
    if (!m_firstOfKey.contains(key))
        m_firstOfKey.insert(key, item);
    // During a fill the list itself owns the row through m_pending; the tree takes it over in
    // EndFill.
    if (m_filling) {
        m_pending.push_back(item);
    } else {
        const QSignalBlocker quiet(this);
        addTopLevelItem(item);
    }
    return item;
}

void TCheckList::SortPendingByCaption()
{
    // Each caption is read once: reading it from the row inside the comparison copies it every time.
    std::vector<std::pair<QString, QTreeWidgetItem*>> rows;
    rows.reserve(m_pending.size());
    for (QTreeWidgetItem* item : m_pending)
        rows.emplace_back(item->text(0), item);
    // The order goes by character code, not by language or number: "Zone 10" comes before "Zone
    // 2", and "Zone" before "alpha".
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    for (size_t i = 0; i < rows.size(); ++i)
        m_pending[i] = rows[i].second;
}

void TCheckList::EndFill()
{
    if (!m_filling)
        return;
    m_filling = false;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(m_pending.size()));
    for (auto* item : m_pending)
        rows.append(item);
    m_pending.clear();
    const QSignalBlocker quiet(this);
    // One insertion for the whole batch makes the model report one range, which recountRows walks
    // to count rows ticked while pending. The blocker does not stop this, since it silences the
    // view and not the model.
    addTopLevelItems(rows);
}

void TCheckList::ShowColumnsWhole()
{
    // Qt's own hint reads each row of a column through the delegate; the delegate answers each
    // text once for the while.
    m_measure->Remember(true);
    QHeaderView* head = header();
    for (int c = 0; c < columnCount(); ++c) {
        if (head->isSectionHidden(c) || head->sectionSize(c) == 0)
            continue;
        const int wanted = std::max(head->sectionSizeHint(c), sizeHintForColumn(c));
        // Widths only grow: a column 80 wide with a heading of 95 and texts of 120 becomes 120,
        // while one already 150 wide stays.
        if (head->sectionSize(c) < wanted)
            head->resizeSection(c, wanted);
    }
    m_measure->Remember(false);
}

QComboBox* NewTypeFilter(QWidget* parent)
{
    auto* filter = new QComboBox(parent);
    filter->setObjectName(QStringLiteral("cmbchkbox"));
    // With this policy the width follows the minimum length of 14 characters set below, not the
    // longest item.
    filter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    filter->setMinimumContentsLength(14);
    return filter;
}

qint64 TCheckList::KeyOf(const QTreeWidgetItem* item)
{
    // `ok` stays false for a null item and turns false for data that is no number; both give -1.
    bool ok = false;
    const qint64 key = item ? item->data(0, Qt::UserRole).toLongLong(&ok) : -1;
    return ok ? key : -1;
}

QTreeWidgetItem* TCheckList::RowOfKey(qint64 key) const
{
    return m_firstOfKey.value(key, nullptr);
}

bool TCheckList::TickKey(qint64 key)
{
    QTreeWidgetItem* item = RowOfKey(key);
    if (!item)
        return false;
    // Ticking by key is silent: TicksChanged is not sent, so the caller updates whatever depends
    // on the count. True means that a row was found, even if it was ticked already.
    const QSignalBlocker quiet(this);
    item->setCheckState(0, Qt::Checked);
    return true;
}

int TCheckList::CheckedCount() const
{
    return int(m_ticked.size());
}

std::vector<qint64> TCheckList::CheckedKeys() const
{
    // The rows are walked instead of the set because a QSet has no order and the keys are wanted
    // in list order.
    std::vector<qint64> keys;
    for (int i = 0, rows = topLevelItemCount(); i < rows; ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            keys.push_back(KeyOf(item));
    }
    return keys;
}

void TCheckList::SetAllChecked(bool on, int column, const QString& equalTo)
{
    if (!isEnabled())
        return;
    {
        // The blocker also silences TicksChanged, which this same object sends, so its scope must
        // end before the emit below.
        const QSignalBlocker quiet(this);
        for (int i = 0, rows = topLevelItemCount(); i < rows; ++i) {
            QTreeWidgetItem* item = topLevelItem(i);
            if (column < 0 || item->text(column) == equalTo)
                item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Sent once however many rows changed, even if none did; a disabled list returns earlier and
    // sends nothing.
    emit TicksChanged(nullptr);
}

void TCheckList::ToggleSelected()
{
    const QList<QTreeWidgetItem*> rows = selectedItems();
    if (rows.isEmpty())
        return;
    {
        const QSignalBlocker quiet(this);
        // Each row flips its own tick, so a mixed selection stays mixed: on, off becomes off, on.
        for (QTreeWidgetItem* item : rows)
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    emit TicksChanged(rows.size() == 1 ? rows.front() : nullptr);
}

void TCheckList::SetCheckBoxesShown(bool shown)
{
    if (m_checkBoxes == shown)
        return;
    m_checkBoxes = shown;
    // A hidden box keeps its tick: the entry's members are still those ticked before.
    const QSignalBlocker quiet(this);
    for (int i = 0, rows = topLevelItemCount(); i < rows; ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        Qt::ItemFlags flags = item->flags();
        flags.setFlag(Qt::ItemIsUserCheckable, shown);
        item->setFlags(flags);
    }
}

void TCheckList::keyReleaseEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the number pad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ToggleSelected();
    TListView::keyReleaseEvent(event);
}

void TCheckList::mousePressEvent(QMouseEvent* event)
{
    if (!m_pressSelectsOne) {
        TListView::mousePressEvent(event);
        return;
    }
    clearSelection();
    // Without the held keys the press neither extends nor toggles the selection.
    QMouseEvent plain(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), Qt::NoModifier, event->pointingDevice());
    TListView::mousePressEvent(&plain);
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
        item->setSelected(true);
    // The base class handled a copy, so its answer is carried back to the event Qt is delivering.
    event->setAccepted(plain.isAccepted());
}

void TCheckList::mouseReleaseEvent(QMouseEvent* event)
{
    TListView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            emit RightClicked(item);
}

void TCheckList::changed(QTreeWidgetItem* item)
{
    // The view hears of the change before the count does: bring the count up to date first.
    NoteTick(item);
    emit TicksChanged(item);
}

QString MakeEntryNameUnique(const QString& name, int recNo, const std::function<bool(const QString&, int)>& usedBy,
                            const QString& separator)
{
    // The typed name is checked without the entry itself, so saving an entry under its unchanged
    // name adds no number.
    if (!usedBy(name, recNo))
        return name;
    for (int i = 1; i <= 40; ++i) {
        const QString candidate = name + separator + QLatin1Char('(') + QString::number(i) + QLatin1Char(')');
        // With "Pump" and "Pump(1)" taken and no separator, the result is "Pump(2)". The length is
        // tested first, so an overlong candidate comes back unchecked; this can first happen at i
        // = 10, where the suffix grows by a character.
        if (candidate.size() > kEntryNameLength || !usedBy(candidate, -1))
            return candidate;
    }
    return name;
}

void ShowLimitMessage(int limit, const QString& tail)
{
    MessageDlg(QStringLiteral("A maximum of ") + QString::number(limit) + QLatin1Char(' ') + tail,
               TMsgDlgType::mtWarning, mbOK);
}

int CountWithinLimits(std::initializer_list<TListLimit> lists)
{
    int count = 0;
    for (const TListLimit& l : lists) {
        const int ticked = l.List->CheckedCount();
        // A list may hold exactly its limit. With limits of 32, ticks of 32 and 5 give 37, while
        // 33 in the first list shows its message and returns -1 without looking at the second.
        // Callers must test for -1 before using the sum, as 0 is a valid count.
        if (ticked > l.Limit) {
            ShowLimitMessage(l.Limit, l.Tail);
            return -1;
        }
        count += ticked;
    }
    return count;
}
