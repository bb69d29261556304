#pragma once
// Every box that edits a text the project stores holds only what a record can keep: a control
// character typed or pasted becomes a blank at once (what the box shows is what is stored), and a
// text with characters Windows-1252 has no byte for is refused at OK with a message naming them,
// the form staying open with the text to mend.
#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

// The box keeps every typed or pasted text storable as it is entered. Its maximum length stays.
void KeepStorable(QLineEdit* box);
// An editable list's edit box.
void KeepStorable(QComboBox* box);
// The cells of these columns of the grid: their editors as above, and a text put in by a paste or
// by code loses its control characters as the cell takes it.
void KeepStorableCells(QTableWidget* grid, std::initializer_list<int> columns);

// The message that refuses `text`, naming `chars`.
QString UnstorableTextMessage(const QString& text, const QStringList& chars);

// Before a form takes its texts: the first box or grid cell under `form` made storable above whose
// text holds characters a panel cannot store is named to the user and gets the focus (a cell is
// made current), and the answer is false. True when every text can be stored.
bool StoredTextsFit(QWidget* form);
// The same for one text not in a box of its own (a grid cell read off the page, a typed name).
bool StoredTextFits(const QString& text, QWidget* focus = nullptr);

// The one-line input box (platform/InputBox.h) for a text the project stores: its box made storable,
// and OK refused, with the message, while the text holds characters a panel cannot store.
bool StoredInputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value);
