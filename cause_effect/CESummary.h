#pragma once
// The usage summary of a project's cause-and-effect entries: one row per live entry with its
// member counts, the network's totals against the limits the panels accept, and the counts of
// each kind. Computed in one pass over the entry tables; no table's cursor moves.
#include <vector>

#include <QString>

#include "cause_effect/CEWizardKit.h"

class TNetwork;

struct TCESummaryRow {
    QString Name;
    QString Type;  // "Action", "Disablement", "Test", "Group", "Area", "Mode"
    int Image = 0;
    QString Key;  // "G", "F", "g", "y", "x" or "1", and the record number
    int Inputs = 0;
    int Outputs = 0;  // as shown: a group shows 0, though its outputs count in the total
    int Absent = 0;
};

struct TCESummary {
    std::vector<TCESummaryRow> Rows;  // kind by kind, each in record order
    // In a single-loop panel project the inputs total holds the actions' and disablements'
    // inputs and outputs together, and their outputs add nothing to the outputs total.
    TCETotals Totals;
    int Actions = 0;
    int Disablements = 0;
    int Tests = 0;
    int Groups = 0;
    int Areas = 0;
    int Modes = 0;
    int Absent = 0;  // over every row
};

TCESummary ComputeCESummary(TNetwork& net, bool singleLoop);

// Hands the totals to every wizard there is: the inputs total to each one's `lbltotalin`, the
// outputs total to each one's `lbltotalout` but the group wizard's, which has no effect side.
void HandTotalsToWizards(const TCETotals& totals);
