#pragma once
// What the configuration held before the panel connection window opened, so that afterwards the
// items reading from panels added can be listed. An item is four values (a text, a key, an image
// number and a second number); the snapshot is a hashed set of them, so a look-up costs the same
// whatever the project's size.
#include <QSet>
#include <QString>
#include <QStringList>

class TNetwork;

class TConfigSnapshot {
public:
    // Empties the snapshot and fills it from the project: the site, every live panel that is not a
    // virtual node with its loops, their devices and its I/O modules, then the cause-and-effect
    // entries (actions, disablements, tests, groups, sensor mode changes).
    void Take(TNetwork& network);
    void Clear() { m_items.clear(); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    // True when an item of the snapshot has all four values; an absent key is an empty text.
    bool FindInSnapshot(const QString& text, const QString& key, int image, int second) const;
    // One line for each item of the project now that the snapshot does not hold, in the order of
    // the snapshot's walk.
    QStringList NewItems(TNetwork& network) const;

private:
    QSet<QString> m_items;
};
