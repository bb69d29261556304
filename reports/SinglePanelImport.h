#pragma once
// An accepted single-panel text file written into the open (new, empty) project through the data
// model's own operations.
struct TSinglePanelFile;
class TNetwork;

// False when the project refused a write; what was written stays.
bool ApplySinglePanelFile(TNetwork& network, const TSinglePanelFile& file);
