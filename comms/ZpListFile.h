#pragma once
// The service lists saved as comma-separated text: Windows-1252, CR LF line ends, and a field that
// holds a comma, a double quote or a line break put in double quotes (its quotes doubled), so that
// a location text with a comma stays one field.
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QComboBox;

QByteArray ListFileBytes(const std::vector<QStringList>& lines);
// Writes the lines to `path`, replacing the file whole; false when it could not be written.
bool WriteListFile(const QString& path, const std::vector<QStringList>& lines);

// The node number a service page's panel entry begins with (two digits); ok false when none is
// chosen or the entry does not begin with a number.
int ServiceEntryNode(const QComboBox* list, bool& ok);
