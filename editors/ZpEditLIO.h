#pragma once
// The local I/O editor: location text and zone of a panel's own inputs and outputs, in two grids.
// The edit dispatcher's local I/O case sets it up, fills the rows and writes the cells back on OK.
#include "editors/ZpDialogKit.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmEditLIO : public TMovableDialog {
    Q_OBJECT
public:
    static constexpr int kInputRows = 10;
    static constexpr int kOutputRows = 15;

    explicit TfrmEditLIO(QWidget* parent = nullptr);

    // Row names, every row shown, the inputs page first; a variant panel's rows cut down.
    void Setup(bool variantPanel);
    void SetInputRow(int row, int zone, const QString& text);
    void SetOutputRow(int row, int zone, const QString& text);

    QTabWidget* pgc = nullptr;
    QLabel* lblName = nullptr;
    QTableWidget* stg1 = nullptr;
    QTableWidget* stg2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

extern TfrmEditLIO* frmEditLIO;
