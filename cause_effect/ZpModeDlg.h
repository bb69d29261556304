#pragma once
// The mode range dialog: one sensor, or a range of addresses from it, with the day and night mode
// (and, for the named multi-sensor modes, the sensitivity) a sensor mode change switches it to.
#include <QStringList>

#include "ui/ZpMovableDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmModeDlg : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmModeDlg(QWidget* parent = nullptr);

    // Values are sensitivities times 100; endAddress 0 for none. Numbered sensors choose "Mode 1" to
    // "Mode 5" (stored 1 to 5) without a value; the others Multi, Optical or Heat (0 to 2) with one.
    // `rangeList`: the addresses ("%.3d") a range may end at.
    void Setup(const QString& nodeText, int loopNumber, int startAddress, int endAddress, bool isRange, bool numbered,
               int dayMode, int dayValue, int nightMode, int nightValue, const QStringList& rangeList);

    int GetDayMode() const;
    int GetNightMode() const;
    int GetDayValue() const;
    int GetNightValue() const;
    // The chosen end address of a range, 0 when none is chosen.
    int GetEndAddress() const;

    QLabel* lblnode;
    QLabel* lblloop;
    QLabel* lblstart;
    QCheckBox* chkRange;
    QComboBox* cmbRange;
    QComboBox* cmbDay;
    QComboBox* cmbNight;
    QLineEdit* txtDay;
    QLineEdit* txtNight;
    QWidget* pnlLegend;  // the sensitivity ranges, of the named modes only
    QPushButton* cmdok;
    QPushButton* cmdcancel;

public slots:
    void chkRangeClick();
    void cmbDayChange();
    void cmbNightChange();
    void cmdokClick();

private:
    bool m_numbered = true;
};

// A value times 100 as the shortest decimal text: 250 gives "2.5".
QString SensitivityText(int value);
// A sensitivity text ("3,5" reads as 3.5) times 100, to the nearest integer; 0 for an empty text.
int SensitivityValue(const QString& text);

extern TfrmModeDlg* frmModeDlg;
