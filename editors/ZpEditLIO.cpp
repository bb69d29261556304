/*
 * Builds a tabbed dialog with one grid for a panel's inputs and one for its outputs; column 0
 * holds a row's name, column 1 its location text and column 2 its zone. The constructor makes the
 * grids once, Setup then names and shows the rows for the panel at hand, and SetInputRow and
 * SetOutputRow fill them through the shared setRow. Setup has to run before each use, because it
 * also undoes what a variant panel hid or renamed. OK and Cancel just end the dialog with a result
 * code and leave the cells for the caller to read.
 */
#include "editors/ZpEditLIO.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"

TfrmEditLIO* frmEditLIO = nullptr;

namespace {
const char* const kInputNames[TfrmEditLIO::kInputRows] = {
    "Fault Input (FLT)", "Reset Input (RES)", "Intermittent Input (INT)", "Continuous Input (CNT)",
    "Ack. Alarm Input (SIL)", "Input 1 (PR1)", "Input 2 (PR2)", "Input 3 (PR3)", "Function 1", "Function 2"};
const char* const kOutputNames[TfrmEditLIO::kOutputRows] = {
    "Sounder Circuit 1", "Sounder Circuit 2", "Sounder Circuit 3", "Sounder Circuit 4", "Relay 1",
    "Relay 2", "Fire Contact", "Alarm Contact", "Fire Routing", "Extinguishant",
    "Fault Contact", "Monitored Aux O/P", "LED 1", "LED 2", "LED 3"};

void setRow(QTableWidget* grid, int row, int zone, const QString& text)
{
    // A row outside the grid is ignored: with 10 input rows, row 10 changes nothing. For a row
    // inside it, columns 1 and 2 must already hold items, since the text is written through them.
    if (row < 0 || row >= grid->rowCount())
        return;
    grid->item(row, 1)->setText(text);
    grid->item(row, 2)->setText(QString::number(zone));
}
}  // namespace

TfrmEditLIO::TfrmEditLIO(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmEditLIO"));
    setWindowTitle(QStringLiteral("Configure Local I/O"));
    resize(640, 520);
    const TFrame frame = BuildFrame(QStringLiteral("Configure Panel Local I/O Settings"));

    pgc = Named(new QTabWidget(this), "pgc");
    auto* inputs = Named(new QWidget(pgc), "tbsht1");
    auto* inInputs = new QVBoxLayout(inputs);
    lblName = Named(new QLabel(inputs), "lblName");
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    inInputs->addWidget(lblName);
    stg1 = MakeLocationGrid(inputs, "stg1", kInputRows, QStringLiteral("Input"));
    inInputs->addWidget(stg1, 1);
    pgc->addTab(inputs, QStringLiteral("  Inputs    "));
    auto* outputs = Named(new QWidget(pgc), "tbsht2");
    auto* inOutputs = new QVBoxLayout(outputs);
    stg2 = MakeLocationGrid(outputs, "stg2", kOutputRows, QStringLiteral("Output"));
    inOutputs->addWidget(stg2, 1);
    pgc->addTab(outputs, QStringLiteral("  Outputs   "));
    frame.Body->addWidget(pgc, 1);
    BuildButtons(frame, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmEditLIO::Setup(bool variantPanel)
{
    // Showing and renaming all rows first lets a standard panel opened after a variant one get
    // back input rows 5 to 7 and the usual names of rows 8 and 9.
    for (int r = 0; r < kInputRows; ++r) {
        stg1->setRowHidden(r, false);
        stg1->item(r, 0)->setText(QLatin1String(kInputNames[r]));
    }
    for (int r = 0; r < kOutputRows; ++r) {
        stg2->setRowHidden(r, false);
        stg2->item(r, 0)->setText(QLatin1String(kOutputNames[r]));
    }
    pgc->setCurrentIndex(0);
    if (!variantPanel)
        return;
    // A variant panel has three inputs fewer, two function inputs of its own and only the
    // sounder circuits 1 and 2 and the fire, alarm and fault contacts as outputs.
    for (int r : {5, 6, 7})
        stg1->setRowHidden(r, true);
    // Hiding a row does not renumber the others, so the function inputs are still rows 8 and 9. Of
    // the outputs, rows 0, 1, 6, 7 and 10 stay visible.
    stg1->item(8, 0)->setText(QStringLiteral("Evacuate"));
    stg1->item(9, 0)->setText(QStringLiteral("Function"));
    for (int r : {2, 3, 4, 5, 8, 9, 11, 12, 13, 14})
        stg2->setRowHidden(r, true);
}

void TfrmEditLIO::SetInputRow(int row, int zone, const QString& text)
{
    setRow(stg1, row, zone, text);
}

void TfrmEditLIO::SetOutputRow(int row, int zone, const QString& text)
{
    setRow(stg2, row, zone, text);
}
