#pragma once
// The new panel wizard: protocol and kind, name and display text, loops, ringing mode, the
// standard devices per loop, a review and what to do next. Finish creates the panel record
// (CreatePanel); the New Panel command then builds its loops and devices from the amounts.
// One instance for the whole run.
#include <QStringList>

#include "editors/ZpDialogKit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class TNetwork;
class TRadioGroup;

class TfrmNodeWizard : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmNodeWizard(QWidget* parent = nullptr);

    // Pages of pgNodeWiz.
    enum TPage { pgWizStart, pgWizPnlName, pgWizLoops, pgWizRingmode, pgWizDev, pgWizReview, pgWizEnd };
    // Entries of radgrpProto.
    enum TProtocolChoice { protoMaviro, protoRurevu, protoASMaviro, protoASRurevu, protoLCD };
    // Rows of the device grid, in the order the command adds them.
    enum TDeviceRow { rowHeat, rowIon, rowOptical, rowCallPoints };
    static constexpr int kDeviceRows = 4;
    static constexpr int kLoopColumns = 4;
    // Entries of radWhattodonext.
    enum TNextStep { nextQuickConfig, nextEditSettings, nextReturn };

    // ---- Filled by the New Panel command before the show ----
    void SetPanelNumber(const QStringList& freeNumbers);
    void SetNetwork(TNetwork* network);
    void SetPanelTextList(const QStringList& texts);

    // ---- Read back after OK ----
    int Amount(int row, int loopColumn) const;
    // The loop count the choices give (0, 1, 2 or 4).
    int ChosenLoopCount() const;
    // Set when Finish could not add the panel record: the wizard then closed as cancelled.
    bool FCreateFailed = false;

    // ---- Handlers ----
    void RestoreDefaults();
    void radgrpProtoClick();
    void radNumLoopsClick();
    void txtPanelNameChange();
    void cmdNextClick();
    void cmdBackClick();
    void cmdCancelClick();
    // After each committed cell: a loop whose amounts reach the protocol's limit loses the
    // current row's amount.
    void TreeListDeviceEdited();
    // Finish: the panel record, made current; false when the project refused it.
    bool CreatePanel();
    int CurrentPage() const;

    int FPanelNumber = 0;
    bool FIsASPanel = false;
    int FCurrentRow = 0;
    TNetwork* FNetwork = nullptr;

    QStackedWidget* pgNodeWiz = nullptr;
    QLabel* lblPageCaption = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblStartTitle = nullptr;
    TRadioGroup* radgrpProto = nullptr;
    QCheckBox* chbUseApDiscv = nullptr;
    QLineEdit* txtPanelName = nullptr;
    QComboBox* cmbPanelText = nullptr;
    TRadioGroup* radNumLoops = nullptr;
    TRadioGroup* radRingMode = nullptr;
    QTableWidget* TreeListDevice = nullptr;
    QLabel* lblRevName = nullptr;
    QLabel* lblRevText = nullptr;
    QLabel* lblRevLoops = nullptr;
    QLabel* lblRevHeat = nullptr;
    QLabel* lblRevIon = nullptr;
    QLabel* lblRevSmoke = nullptr;
    QLabel* lblRevCallPoints = nullptr;
    QLabel* lblRevRingMode = nullptr;
    TRadioGroup* radWhattodonext = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdNext = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildStartPage();
    QWidget* BuildNamePage();
    QWidget* BuildLoopsPage();
    QWidget* BuildRingModePage();
    QWidget* BuildDevicePage();
    QWidget* BuildReviewPage();
    QWidget* BuildEndPage();
    void ShowPage(int page, bool forward);
    void SetGridColumns();
    void FillReview();
    void ClearAmounts();
    void SetAmount(int row, int loopColumn, int amount);
    // A typed amount that is no whole number is refused and the cell gets back its last amount.
    bool TakeTypedAmount(QTableWidgetItem& cell);
    bool NoLoopsChosen() const;
    bool m_settingCells = false;
    int m_lastAmounts[kDeviceRows][kLoopColumns] = {};
};

extern TfrmNodeWizard* frmNodeWizard;
