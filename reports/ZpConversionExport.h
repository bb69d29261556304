#pragma once
// The conversion file ("pn9"): the whole open project as one XML text that the second panel
// generation imports. Every value stands in an element of its own whose attribute `cs` carries the
// sum of the value's stored 8-bit bytes, so the importer can tell a damaged value.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;
class TNetwork;
struct RNodeRec;

// The sum of the bytes (0 to 255) up to the first NUL; 0 for an empty text.
int64_t TextChecksum(QByteArrayView bytes);
// That sum in decimal between two double quotes, as the attribute carries it.
QString ConvertStringtoCsum(QByteArrayView bytes);

// What a stored text becomes in the file: it ends at its first NUL, and every other control
// character (CR and LF among them), which XML cannot hold or a line would break on, becomes a blank.
QByteArray ConversionText(QByteArrayView stored);
// The same text as the XML files carry it, in UTF-8 (stored text is in the Western code page), made
// in `scratch`; `sum` takes the stored bytes' checksum.
std::string_view ConversionTextUtf8(QByteArrayView stored, std::string& scratch, int64_t* sum = nullptr);

// The panel's own type codes and the code of its loops' protocol.
struct TConversionPanelType {
    int NodeType = 0;
    int NodeSubtype = 0;
};
TConversionPanelType ConversionPanelType(char panelType, bool variant);
int ConversionProtocol(char panelType);
// The code a panel stands under in every panel's interface items.
int ConversionInterfaceType(char panelType, bool variant, bool virtualNode);
// A day or night sensitivity (stored times 100) as the file gives it, by the device's catalogue code.
int ConversionSensitivity(int16_t stored, int code);
// A delay stored in minutes, in whole seconds (cut toward zero).
int64_t ConversionDelaySeconds(float minutes);
// An interface table entry: at least four digits.
QString ConversionEventText(uint16_t value);
// The channel numbers (1 to 16) a module of that type writes, ascending; 0 ends the list.
std::array<int, 17> ConversionChannels(int moduleType);
// How many channels the export files give a module of that type (as many as the list above holds):
// they write channels 1 to that count.
int ExportChannelCount(int moduleType);

// Writes the project onto `out` (open for writing). False when a write failed. Reads the tables
// without moving their cursors and writes nothing back.
bool WriteConversionXML(TNetwork& network, QIODevice& out);
