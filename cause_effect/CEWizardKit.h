#pragma once
// What every cause-and-effect wizard shares: the list of ticked members, the writing of ticked
// members into a record's slots, the numbered unique name, the limit message and the network
// totals the usage summary hands over. A stored value a control cannot show is kept with
// ui/ZpStoredValue.h.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "model/WEntryNames.h"
#include "model/WMemberList.h"
#include "platform/ListView.h"

class QComboBox;
class QLabel;
class QWidget;
class QKeyEvent;
class QMouseEvent;
class QTreeWidgetItem;

// The network's totals over every cause-and-effect entry, as the usage summary counts them.
struct TCETotals {
    int Inputs = 0;
    int Outputs = 0;
};

// The integer a wizard keeps on a label beside its text: a total, or the loaded entry's own count.
int LabelTag(const QLabel* label);
void SetLabelTag(QLabel* label, int value);

// The "ALL" filter of a wizard's loop lists ("cmbchkbox"): it keeps a short width of its own,
// however long the device type names it lists, so the wizard stays within a small screen.
QComboBox* NewTypeFilter(QWidget* parent);

// A read-only list of rows with check boxes. Each row carries its member key (a record number or
// a zone number) as decimal text; a ticked row is a member of the entry. Rows are added in one
// batch between BeginFill and EndFill, so a list of thousands fills at once.
class TCheckList : public TListView {
    Q_OBJECT
public:
    explicit TCheckList(QWidget* parent = nullptr);
    ~TCheckList() override;

    void BeginFill();  // empties the list
    QTreeWidgetItem* AddRow(const QStringList& columns, qint64 key, int image = -1);
    // Orders the rows added so far by caption, character by character (the caption that compares
    // lower first); rows with equal captions keep their order.
    void SortPendingByCaption();
    void EndFill();
    // Widens every shown column (one of width 0 stays hidden) to its heading and its widest text,
    // so no text of a filled list is cut off; no column is made narrower.
    void ShowColumnsWhole();

    static qint64 KeyOf(const QTreeWidgetItem* item);
    // The first row carrying `key`, or null.
    QTreeWidgetItem* RowOfKey(qint64 key) const;

    // Ticks the first row carrying `key`; false when no row carries it.
    bool TickKey(qint64 key);
    int CheckedCount() const;
    std::vector<qint64> CheckedKeys() const;  // in list order
    // Ticks or clears every row, or with `column` >= 0 only the rows whose text in that column
    // equals `equalTo` exactly.
    void SetAllChecked(bool on, int column = -1, const QString& equalTo = QString());
    // Enter and a double-click: every selected row changes its tick.
    void ToggleSelected();
    void SetCheckBoxesShown(bool shown);
    // Whether a double-click toggles the selected rows (it does unless turned off).
    void SetDoubleClickToggles(bool on) { m_doubleClickToggles = on; }
    bool CheckBoxesShown() const { return m_checkBoxes; }
    // A press selects the one row under the pointer, whatever keys are held: the rows selected
    // before are let go first.
    void SetPressSelectsOne(bool on) { m_pressSelectsOne = on; }

signals:
    // A tick was changed by the user (a click on a box, Enter, a double-click) or by a command;
    // `item` is the one row that changed, null when several may have.
    void TicksChanged(QTreeWidgetItem* item);
    // The right mouse button was let go over a row.
    void RightClicked(QTreeWidgetItem* item);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class TMeasureOnce;
    TMeasureOnce* m_measure;
    void changed(QTreeWidgetItem* item);
    std::vector<QTreeWidgetItem*> m_pending;
    QHash<qint64, QTreeWidgetItem*> m_firstOfKey;
    bool m_filling = false;
    bool m_checkBoxes = true;
    bool m_doubleClickToggles = true;
    bool m_pressSelectsOne = false;
    int m_quiet = 0;  // ticks set by code, reported once at the end
    // The ticked rows, kept up to date from the list's model whoever ticks a row, so that counting
    // the ticks after every change does not walk tens of thousands of rows.
    QSet<const QTreeWidgetItem*> m_ticked;
    void recountRows(int first, int last);
    void NoteTick(const QTreeWidgetItem* item);
};

// Ticks, for every usable slot (the last slot of a list is never read) holding a member, the first
// row carrying it; gives the number of rows ticked. Members no row carries are skipped, so they
// drop out when the entry is saved; `unshown`, when given, counts them. A floating slot (a zone
// number) is compared as a whole number.
template <typename T, int N>
int TickSlots(TCheckList& list, const TMemberList<T, N>& stored, int usable = N - 1, int* unshown = nullptr)
{
    int ticked = 0;
    for (int i = 0; i < usable && i < N - 1; ++i) {
        const T v = stored.Get(i);
        if (!(v >= 0))
            continue;
        bool shown = false;
        if constexpr (std::is_floating_point_v<T>)
            shown = v == static_cast<T>(static_cast<qint64>(v)) && list.TickKey(static_cast<qint64>(v));
        else
            shown = list.TickKey(static_cast<qint64>(v));
        if (shown)
            ++ticked;
        else if (unshown)
            ++*unshown;
    }
    return ticked;
}

// Writes the members from slot 0 in order without gaps and empties every following slot up to the
// last usable one; the last slot is left as it is. False (and nothing written) when there are
// more members than usable slots.
template <typename T, int N>
bool WriteSlots(TMemberList<T, N>& stored, const std::vector<qint64>& members, int usable = N - 1)
{
    if (usable > N - 1 || members.size() > size_t(usable))
        return false;
    int i = 0;
    for (qint64 m : members)
        stored.Set(i++, static_cast<T>(m));
    for (; i < usable; ++i)
        stored.Set(i, EmptySlot<T>());
    return true;
}

// The name an entry is saved under. When another entry of its kind holds `name` (the check is the
// caller's, ignoring case and skipping the entry itself), the name with `separator` + "(" + i + ")"
// for i = 1 to 40 is tried and the first no entry of the kind holds is taken; when all forty are
// taken the name stays as typed. `usedBy(name, recNo)` answers for every entry but recNo, and for
// every entry with recNo -1. A candidate longer than a name holds is given back as it is, for the
// caller to refuse: stored, it would be cut back to the name it was meant to differ from
// (kEntryNameLength).
QString MakeEntryNameUnique(const QString& name, int recNo, const std::function<bool(const QString&, int)>& usedBy,
                            const QString& separator = QString());

// The warning "A maximum of <limit> <tail>" with an OK button.
void ShowLimitMessage(int limit, const QString& tail);

// A list of a page with the most ticks it may hold and the tail of its limit message.
struct TListLimit {
    const TCheckList* List;
    int Limit;
    QString Tail;
};
// The ticks of the lists together; at the first list over its limit, its message and -1.
int CountWithinLimits(std::initializer_list<TListLimit> lists);
