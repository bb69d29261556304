#pragma once
// An accepted single-panel text file written into the open (new, empty) project through the data
// model's own operations.
struct TSinglePanelConfig;
class TNetwork;

// The description a single-panel file's reader gave. False when the project refused a write; what
// was written stays.
bool ApplySinglePanelFile(TNetwork& network, const TSinglePanelConfig& config);
