#pragma once
// Navigator keys: the short text every tree node, list item and add-list item carries. Its first
// character says what kind of object the item stands for, the digits after it the record number.
// Every part of the program that reads a key goes through these helpers.
#include <map>
#include <vector>

#include <QChar>
#include <QString>

inline constexpr int MaxKeyLength = 259;

// The kind letter of a key; a null character for an empty key.
QChar KeyKind(const QString& key);
bool KeyIs(const QString& key, char kind);

// The record number of a key. Zone slots ("N" + slot) are read by ParseZoneSlotKey; every other
// key as a member key, which ignores a trailing "N" (the variant mark of a panel key). -1 when
// the key holds no number.
int KeyNumber(const QString& key);
// A zone slot key's slot: the digits after the letter, with no suffix rule. -1 when not a number.
int ParseZoneSlotKey(const QString& key);

QString MakeKey(char kind, int number);
// A panel's navigator key; a variant panel's carries a trailing "N".
QString PanelNodeKey(int panelRecNo, bool variant);

// The key of the entry node a where-used line stands for ("s" action, "t" disablement, "u" test
// mode); any other key is returned as it is.
QString WhereUsedEntryKey(const QString& key);

// The recent-project key of the start page begins with the pound sign.
inline constexpr char16_t RecentProjectKeyChar = 0x00A3;

// What a double click on an item of the list beside the tree does.
enum class TListDoubleClick { Nothing, OpenRecentProject, Edit, Explore };
// `panelProtocol` is the current panel's protocol letter: on a display repeater every item is edited.
TListDoubleClick ListDoubleClickAction(const QString& key, char panelProtocol);

// Text order as a person reads it: runs of digits compare as numbers ("Action 2" before
// "Action 10"), everything else character by character; texts equal so (differing only in leading
// zeros) fall back to plain order. Negative, 0 or positive.
int NaturalCompare(const QString& a, const QString& b);
// Keys of cause-and-effect entries and their member rows: these sort by name as a person reads.
bool IsCauseEffectKind(QChar kind);

// The texts the list's sort order reads from one item.
struct TListItemText {
    QString Key;
    QString Caption;
    QString SubItem1;  // the second column
};
// The list's order for two items: negative when a goes first, positive when b does, 0 when the
// rules leave them (a stable sort then keeps their order).
int CompareListItems(const TListItemText& a, const TListItemText& b);

// The same order made whole for a sort of `items`: rows of one key letter by CompareListItems,
// loops before I/O modules, and the other letters in the order their first rows came. The pairwise
// rules alone are no ordering a sort may rely on (a loop equals a panel point, which equals a
// module, yet the loop goes before the module).
class TListItemOrder {
public:
    explicit TListItemOrder(const std::vector<TListItemText>& items);
    bool operator()(const TListItemText& a, const TListItemText& b) const;

private:
    int rank(const TListItemText& item) const;
    std::map<QChar, int> m_ranks;
};
