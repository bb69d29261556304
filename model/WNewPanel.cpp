/*
 * Walks the network's node table to work out which panel numbers are taken, and picks the default
 * name for a new panel. Both list functions move the table's shared cursor, and only
 * FreePanelNumbers puts it back on a given record. A closed or absent table counts as having no
 * panels.
 */
#include "model/WNewPanel.h"

#include <algorithm>
#include <vector>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"

QStringList FreePanelNumbers(TNetwork& net, int panelRecNo)
{
    // Indexed directly by node number, so slot 0 stays unused. The range check below keeps a
    // stored number such as 0 from marking a slot or writing outside the array.
    bool used[TNetwork::kMaxNodes + 1] = {};
    TNetNode* nodes = net.FNodes.get();
    if (nodes && nodes->IsOpen()) {
        for (bool found = nodes->First(); found; found = nodes->Next(nodes->FRecNo))
            if (nodes->FRecord.NodeNumber >= 1 && nodes->FRecord.NodeNumber <= TNetwork::kMaxNodes)
                used[nodes->FRecord.NodeNumber] = true;
        nodes->GotoRecord(panelRecNo);
    }
    QStringList free;
    for (int n = 1; n <= TNetwork::kMaxNodes; ++n)
        if (!used[n])
            free << QString::number(n);
    return free;
}

QStringList PanelNumberList(TNetwork& net)
{
    std::vector<int> numbers;
    TNetNode* nodes = net.FNodes.get();
    if (nodes && nodes->IsOpen())
        for (bool found = nodes->First(); found; found = nodes->Next(nodes->FRecNo))
            numbers.push_back(nodes->FRecord.NodeNumber);
    std::sort(numbers.begin(), numbers.end());
    QStringList list;
    for (const int n : numbers)
        list << QString::number(n);
    return list;
}

QString DefaultPanelName(char protocol, bool variant)
{
    QString name;
    switch (protocol) {
    case 'H': name = QStringLiteral("Maviro Panel"); break;
    case 'A': name = QStringLiteral("Rurevu Panel"); break;
    case 'U': name = QStringLiteral("Rurir Panel"); break;
    case 'L': name = QStringLiteral("Tarsk Repeater"); break;
    default: name = GetNetworkRepeaterName().left(15); break;
    }
    // " Panel" is six characters, so "Rurir Panel" becomes "Rurir AS", while "Tarsk Repeater"
    // stays as it is.
    if (variant && name.endsWith(QStringLiteral(" Panel")))
        name = name.chopped(6) + QStringLiteral(" AS");
    return name;
}
