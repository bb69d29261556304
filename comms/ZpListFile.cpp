// Comma-separated files of the service lists.
#include "comms/ZpListFile.h"

#include <QComboBox>

#include "model/RecordFile.h"
#include "model/TextCodec.h"

namespace {
// Inner quotes are doubled before the outer ones go on: Hall "A", left becomes "Hall ""A"", left".
QString field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
}  // namespace

QByteArray ListFileBytes(const std::vector<QStringList>& lines)
{
    QString text;
    for (const QStringList& line : lines) {
        QStringList fields;
        fields.reserve(line.size());
        for (const QString& f : line)
            fields << field(f);
        // The last line gets its line end too; no lines at all give empty bytes.
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return ToWin1252(text);
}

bool WriteListFile(const QString& path, const std::vector<QStringList>& lines)
{
    return ReplaceFileContents(path, ListFileBytes(lines));
}

int ServiceEntryNode(const QComboBox* list, bool& ok)
{
    ok = false;
    if (list->currentIndex() < 0)
        return -1;
    // Takes two characters at most: "05 Hall" gives 5 and "7 Hall" gives 7 once trimmed, while
    // "Hall" fails and gives -1.
    const int node = list->currentText().left(2).trimmed().toInt(&ok);
    return ok ? node : -1;
}
