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

TMovableDialog::TMovableDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
}

TMovableDialog::TFrame TMovableDialog::BuildFrame(const QString& heading, const char* headingName)
{
    TFrame frame;
    frame.Outer = new QVBoxLayout(this);
    frame.Outer->setContentsMargins(0, 0, 0, 8);
    if (!heading.isEmpty())
        frame.Heading = AddHeadingBand(frame.Outer, this, heading, headingName);
    frame.Body = new QVBoxLayout;
    frame.Body->setContentsMargins(10, 4, 10, 4);
    frame.Outer->addLayout(frame.Body, 1);
    return frame;
}

void TMovableDialog::BuildButtons(const TFrame& frame, QPushButton*& ok, QPushButton*& cancel, const QString& okText,
                                  const char* okName, const char* cancelName)
{
    ok = Named(new QPushButton(okText, this), okName);
    ok->setDefault(true);
    cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), cancelName);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    frame.Outer->addLayout(row);
}

void TMovableDialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

void TMovableDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag.Move(this, event))
        QDialog::mouseMoveEvent(event);
}

void TMovableDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}

QLabel* AddHeadingBand(QVBoxLayout* layout, QWidget* parent, const QString& text, const char* labelName)
{
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("pnlHeading"));
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(white);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(10, 8, 10, 8);
    auto* heading = Named(new QLabel(text, band), labelName);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    heading->setFont(bold);
    row->addWidget(heading, 1);
    layout->addWidget(band);
    return heading;
}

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
    if (list->count() == 32 && moduleType == ModuleKind::Repeater)
        FillAddressList(list, 1, 16);
}

void RemoveAvailableAddress(QComboBox* list, int address, int moduleType)
{
    CutAddressListForType(list, moduleType);
    const QSignalBlocker quiet(list);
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
    return grid;
}

QString CorrectedZoneText(const QString& text, int maxZone)
{
    bool ok = false;
    const int zone = text.trimmed().toInt(&ok);
    if (!ok || zone < 0)
        return QStringLiteral("0");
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
    modules.GotoRecordAt(saved, false);
    if (!present)
        MessageDlg(QStringLiteral("An 8 channel Mimic must be added first before adding this module"),
                   TMsgDlgType::mtCustom, mbOK);
    return present;
}
