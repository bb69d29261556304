/*
 * Merges alike panel notes into display lines. NoteLines groups them in one pass, then writes a
 * heading for each group, its panels joined by PanelsText, with the items indented below. The
 * other two functions shape version and item texts for such notes.
 */
#include "comms/ZpPCNotes.h"

#include <QHash>

namespace {
const QString kItemIndent = QStringLiteral("    ");

// "Panel 5", "Panels 3 and 5", "Panels 3, 5 and 7".
QString PanelsText(const std::vector<int>& nodes)
{
    if (nodes.size() == 1)
        return QStringLiteral("Panel %1").arg(nodes.front());
    QStringList numbers;
    for (int node : nodes)
        numbers << QString::number(node);
    // Needs a non-empty list; NoteLines starts each group with one node.
    const QString last = numbers.takeLast();
    return QStringLiteral("Panels ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}
}  // namespace

QString NoteVersionText(double commsVersion)
{
    QString version = QString::number(commsVersion, 'g', 6);
    // 4.0 formats as "4" and gains ".0"; 4.9 stays as it is.
    if (!version.contains(u'.'))
        version += QStringLiteral(".0");
    return version;
}

QString EntryNoteItem(const QString& kind, const QString& name)
{
    // The space keeps "Actions" from passing as "Action" plus a name.
    const QString prefix = kind + u' ';
    if (name.compare(kind, Qt::CaseInsensitive) == 0 || name.startsWith(prefix, Qt::CaseInsensitive))
        return name;
    return prefix + name;
}

QStringList NoteLines(const std::vector<TPanelNote>& notes)
{
    // Alike: the same version, note and items. The first panel's place gives the order.
    struct TGroup {
        // Points into the caller's notes, which must outlive the groups.
        const TPanelNote* Note;
        std::vector<int> Nodes;
    };
    std::vector<TGroup> groups;
    // Holds indexes, since growing groups may move its elements.
    QHash<QString, std::size_t> byText;
    for (const TPanelNote& n : notes) {
        // Node stays out of the key, so different panels can share a group.
        const QString key = QStringList{n.Comms, n.Verb, n.What, n.Outcome, n.Items.join(u'\n')}.join(u'\t');
        const auto found = byText.constFind(key);
        if (found == byText.constEnd()) {
            byText.insert(key, groups.size());
            groups.push_back({&n, {n.Node}});
        } else if (std::vector<int>& nodes = groups[*found].Nodes; nodes.back() != n.Node) {
            nodes.push_back(n.Node);
        }
    }
    QStringList lines;
    for (const TGroup& g : groups) {
        const TPanelNote& n = *g.Note;
        const QString verb = (g.Nodes.size() == 1 ? QStringLiteral("does not ") : QStringLiteral("do not ")) + n.Verb;
        // One arg call fills all places, so a "%1" inside a note's text stays literal.
        lines << QStringLiteral("%1 (comms %2) %3 %4, %5:").arg(PanelsText(g.Nodes), n.Comms, verb, n.What, n.Outcome);
        for (const QString& item : n.Items)
            lines << kItemIndent + item;
    }
    return lines;
}
