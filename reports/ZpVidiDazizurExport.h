#pragma once
// The Vidi Dazizur export: the whole open project as an XML text (document type
// "VidiDazizurXML.dtd") for the building-management side: the panels, the zones in use, and one
// device container per panel and per loop, every panel input, I/O module, channel and loop
// sub-address a device with its address and its zone.
class QIODevice;
class TNetwork;

// The device type a loop sub-address stands under, by its type's catalogue code.
int VidiDazizurDeviceType(int catalogueCode);

// The export suits projects whose panels use protocol "A" or have no loops.
bool VidiDazizurOffered(TNetwork& network);

// Writes the project onto `out` (open for writing), UTF-8. False when a write failed. Reads the
// tables without moving their cursors and writes nothing back.
bool WriteVidiDazizurXML(TNetwork& network, QIODevice& out);
