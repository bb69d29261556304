/*
 * Helpers that several dialogs call on their own controls: address lists for I/O modules, a
 * three-column location and zone grid, and checks on zones, phone numbers and mimic modules. The
 * functions keep no state between calls. An address list has to be filled before an entry is
 * removed or selected, while the grid keeps its text rules through handlers attached when it is
 * built.
 */
#include "editors/ZpDialogKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "platform/Modem.h"
#include "ui/ZpStoredText.h"

// ---- Module addresses ----

void FillAddressList(QComboBox* list, int first, int last)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (int a = first; a <= last; ++a)
        list->addItem(QString::number(a));
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void CutAddressListForType(QComboBox* list, int moduleType)
{
    // The count of 32 stands for a list nothing has been taken from. Once one address has gone the
    // list has 31 entries and is left as it is, so for this type the cut has to come before any
    // removal, the order RemoveAvailableAddress keeps.
    if (list->count() == 32 && moduleType == ModuleKind::Repeater)
        FillAddressList(list, 1, 16);
}

void RemoveAvailableAddress(QComboBox* list, int address, int moduleType)
{
    CutAddressListForType(list, moduleType);
    const QSignalBlocker quiet(list);
    // The match must be exact: looking for 1 by prefix would also hit 10 to 19.
    const int at = list->findText(QString::number(address), Qt::MatchExactly);
    if (at >= 0)
        list->removeItem(at);
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void SelectAddress(QComboBox* list, int address, int moduleType)
{
    CutAddressListForType(list, moduleType);
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findText(QString::number(address), Qt::MatchExactly));
}

// ---- Grid cells ----

void CutLocationCells(QTableWidget* grid, int column)
{
    QObject::connect(grid, &QTableWidget::itemChanged, grid, [column](QTableWidgetItem* item) {
        // Setting the text raises itemChanged again, but by then it is 40 characters long, so the
        // nested call does nothing and the recursion ends.
        if (item->column() == column && item->text().size() > kLocationTextLength)
            item->setText(item->text().left(kLocationTextLength));
    });
}

QTableWidget* MakeLocationGrid(QWidget* parent, const char* name, int rows, const QString& firstHeader)
{
    auto* grid = Named(new QTableWidget(rows, 3, parent), name);
    grid->setHorizontalHeaderLabels({firstHeader, QStringLiteral("Location Text"), QStringLiteral("Zone")});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->setColumnWidth(0, 170);
    grid->setColumnWidth(2, 60);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int r = 0; r < rows; ++r) {
        auto* caption = new QTableWidgetItem;
        caption->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, 0, caption);
        grid->setItem(r, 1, new QTableWidgetItem);
        grid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("0")));
    }
    CutLocationCells(grid, 1);
    KeepStorableCells(grid, {1});
    return grid;
}

QString CorrectedZoneText(const QString& text, int maxZone)
{
    bool ok = false;
    const int zone = text.trimmed().toInt(&ok);
    if (!ok || zone < 0)
        return QStringLiteral("0");
    // With a maximum of 500, "620" gives "500" and "12" gives "12".
    return QString::number(zone > maxZone ? maxZone : zone);
}

// ---- Phone numbers ----

bool IsValidPhoneNumber(const QString& number) { return IsPhoneNumberText(number); }

// ---- Modules ----

bool CheckMimicPresent(TNetwork& net, int moduleType)
{
    if (moduleType != ModuleKind::Mimic16)
        return true;
    TIOModule& modules = *net.FNodes->FIOModules;
    const int panel = net.FNodes->FRecord.RecNo;
    const int saved = modules.FRecNo;
    bool present = false;
    for (bool found = modules.FindFirstOfNode(uint16_t(panel)); found && !present;
         found = modules.FindNextOfNode(uint16_t(panel)))
        present = modules.FRecord.ModuleType == ModuleKind::Mimic8;
    // The search moved the module cursor, so it goes back before the message box opens, whatever
    // was found.
    modules.GotoRecordAt(saved, false);
    if (!present)
        MessageDlg(QStringLiteral("An 8 channel Mimic must be added first before adding this module"),
                   TMsgDlgType::mtCustom, mbOK);
    return present;
}
