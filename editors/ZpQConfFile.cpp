// The quick loop grid's export and import of the loop export file.
#include <algorithm>

#include <QFile>
#include <QTableWidget>

#include "editors/ZpLoopExport.h"
#include "editors/ZpQConf.h"
#include "model/RecordFile.h"
#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

TfrmQConf* frmQConf = nullptr;

namespace {
const QString kLoopFileFilter = QStringLiteral("Pellorin Loops (*.pnq)");
// A loop export file holds at most four loops of 240 rows of a few dozen bytes: anything far
// larger is not one, and is not read into memory whole.
constexpr qint64 kLargestLoopFile = 4 * 1024 * 1024;
}  // namespace

void TfrmQConf::mnuExportLoopsClick()
{
    const QString path =
        ChooseSaveFile(this, QStringLiteral("Export Loops for Panel"), QString(), kLoopFileFilter, QStringLiteral("pnq"));
    if (path.isEmpty())
        return;
    TLoopExportBlocks blocks(size_t(LoopExportBlockCount(IsTabShown(0), IsTabShown(2))));
    for (int loop = 0; loop < int(blocks.size()); ++loop) {
        // A hidden tab's grid holds its header row alone, whatever rows were added.
        if (!IsTabShown(loop))
            continue;
        const QTableWidget* grid = LoopGrid(loop);
        for (int r = 0; r < grid->rowCount(); ++r)
            blocks[size_t(loop)].push_back({CellText(grid, r, colAddress), CellText(grid, r, colZone),
                                            CellText(grid, r, colLocationText)});
    }
    if (!ReplaceFileContents(path, WriteLoopExport(blocks)))
        MessageDlg(QStringLiteral("Error Exporting Loops"), TMsgDlgType::mtError, mbOK, this);
}

void TfrmQConf::mnuImportLoopsClick()
{
    const QString path = ChooseOpenFile(this, QStringLiteral("Import Loops for Panel"), QString(), kLoopFileFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    QByteArray bytes;
    bool readable = file.open(QIODevice::ReadOnly) && file.size() <= kLargestLoopFile;
    if (readable) {
        bytes = file.readAll();
        readable = file.error() == QFileDevice::NoError;
    }
    file.close();
    // The whole file is checked before a row is touched: a bad file changes nothing.
    const TLoopImport read = readable ? ReadLoopExport(bytes, TNetNode::MaxZoneNumber()) : TLoopImport{};
    if (read.Status == TLoopImport::NotLoopExport)
        return;
    if (read.Status != TLoopImport::Ok) {
        MessageDlg(QStringLiteral("Error Importing Loops"), TMsgDlgType::mtError, mbOK, this);
        return;
    }
    for (size_t b = 0; b < read.Blocks.size(); ++b) {
        // Blocks past the fourth all go to the fourth loop, as they always did.
        QTableWidget* grid = LoopGrid(std::min(int(b), kLoops - 1));
        const auto& rows = read.Blocks[b];
        for (size_t r = 0; r < rows.size(); ++r)
            ImportRow(grid, int(r) + 1, rows[r].Address, rows[r].Zone, rows[r].LocationText);
    }
    MarkModified();
}

void TfrmQConf::ImportRow(QTableWidget* grid, int row, const QString& a, const QString& z, const QString& l)
{
    int loop = 0;
    while (loop < kLoops && LoopGrid(loop) != grid)
        ++loop;
    if (loop == kLoops)
        return;
    // The file counts the header row as row 0; the table's header is its own.
    const int tableRow = row - 1;
    std::vector<RLoopDevice>& rows = LoopRows(loop);
    // Only a row that lists the same address at the same place takes the file's row.
    if (tableRow < 0 || tableRow >= grid->rowCount() || tableRow >= int(rows.size())
        || CellText(grid, tableRow, colAddress) != a)
        return;
    int32_t zone = 0;
    if (!TryStrToInt32(z, zone))
        return;
    RLoopDevice& entry = rows[size_t(tableRow)];
    entry.Zone = zone;
    entry.LocationText = l;
    SetCellText(grid, tableRow, colZone, ZoneText(zone));
    SetCellText(grid, tableRow, colLocationText, l);
}
