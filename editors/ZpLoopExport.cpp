#include "editors/ZpLoopExport.h"

#include <QList>

#include "model/TextCodec.h"
#include "model/unWTGeneralUtils.h"

int LoopExportBlockCount(bool firstLoopShown, bool thirdLoopShown)
{
    if (!firstLoopShown)
        return 0;
    return thirdLoopShown ? 4 : 2;
}

QByteArray WriteLoopExport(const TLoopExportBlocks& blocks)
{
    QString text;
    // One value a line: a line break in a cell would shift every line after it.
    const auto line = [&text](const QString& s) {
        text += StorableText(s);
        text += QStringLiteral("\r\n");
    };
    line(kLoopExportHeader);
    line(QString::number(blocks.size()));
    for (const auto& rows : blocks) {
        line(QStringLiteral("[LOOP]"));
        // The grid's row count, its header row included.
        line(QString::number(rows.size() + 1));
        for (const TLoopExportRow& row : rows) {
            line(row.Address);
            line(row.Zone);
            line(row.LocationText);
        }
    }
    return ToWin1252(text);
}

namespace {
// The file's lines in order; reading past the last gives empty lines.
class TLineReader {
public:
    explicit TLineReader(const QByteArray& bytes)
    {
        for (QByteArray line : bytes.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            FLines.push_back(FromWin1252(line));
        }
    }
    QString Next() { return FPos < FLines.size() ? FLines[FPos++] : QString(); }

private:
    std::vector<QString> FLines;
    size_t FPos = 0;
};
}  // namespace

TLoopImport ReadLoopExport(const QByteArray& bytes, int highestZone)
{
    TLoopImport result;
    TLineReader lines(bytes);
    if (lines.Next() != kLoopExportHeader) {
        result.Status = TLoopImport::NotLoopExport;
        return result;
    }
    int32_t blockCount = 0;
    if (!TryStrToInt32(lines.Next(), blockCount) || blockCount < 0)
        return result;
    TLoopExportBlocks blocks;
    for (int32_t b = 0; b < blockCount; ++b) {
        lines.Next();  // "[LOOP]"
        int32_t rowCount = 0;
        // The count includes the grid's header row, so even an empty loop says 1.
        if (!TryStrToInt32(lines.Next(), rowCount) || rowCount < 1)
            return result;
        std::vector<TLoopExportRow> rows;
        for (int32_t r = 1; r < rowCount; ++r) {
            TLoopExportRow row;
            row.Address = lines.Next();
            int32_t zone = 0;
            if (!TryStrToInt32(lines.Next(), zone) || zone < 0 || zone > highestZone)
                return result;
            row.Zone = QString::number(zone);
            row.LocationText = lines.Next();
            rows.push_back(std::move(row));
        }
        blocks.push_back(std::move(rows));
    }
    result.Status = TLoopImport::Ok;
    result.Blocks = std::move(blocks);
    return result;
}
