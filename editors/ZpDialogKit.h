#pragma once
// What the I/O module, local I/O, site, modem, dialer, action message and node picker dialogs
// share besides the movable dialog: the module address list, the grid cell rules and the
// phone-number check.
#include <QDialog>

#include "ui/ZpMovableDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class TNetwork;

// ---- Module addresses ----
// The list becomes "first".."last", the first entry selected.
void FillAddressList(QComboBox* list, int first, int last);
// A module of type 6 lives only at addresses 1 to 16: a full list of 32 is cut to those first.
void CutAddressListForType(QComboBox* list, int moduleType);
// The cut, then the entry equal to the address (if any) goes and the first entry is selected.
void RemoveAvailableAddress(QComboBox* list, int address, int moduleType);
// The cut, then the entry equal to the address is selected (none when it is not listed).
void SelectAddress(QComboBox* list, int address, int moduleType);

// ---- Grid cells ----
inline constexpr int kLocationTextLength = 40;
// Location cells of the grid's column `column` are cut to 40 characters as they are edited.
void CutLocationCells(QTableWidget* grid, int column);
// A grid of rows of three cells: the row's name (not editable), its location text and its zone
// ("0"); the location column takes the spare width.
QTableWidget* MakeLocationGrid(QWidget* parent, const char* name, int rows, const QString& firstHeader);
// A zone cell's text put right: not a whole number or below 0 gives "0", above `maxZone` gives it.
QString CorrectedZoneText(const QString& text, int maxZone);

// ---- Phone numbers ----
// Digits, commas and blanks only; an empty number passes.
bool IsValidPhoneNumber(const QString& number);
inline const QString kInvalidPhoneNumber = QStringLiteral("Invalid Phone Number");

// ---- Modules ----
// True for every type but 9; a 16-zone mimic needs an 8-zone mimic on the current panel first,
// else the user is told so. The module cursor is left where it was.
bool CheckMimicPresent(TNetwork& net, int moduleType);
