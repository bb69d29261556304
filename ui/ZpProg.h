#pragma once
// The shared progress window that long fills of lists and tables show over themselves.
#include <QDialog>

class QLabel;
class QProgressBar;

class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    void SetMessage(const QString& text);
    // Max 0 does nothing; Max equal to Min is taken as Min + 1. A Max below the bar's minimum, or
    // a Min above its (new) maximum, stops there and leaves the bar as it then is.
    void SetRange(int max, int min);
    void SetPosition(int position);
    // One up, whatever the bar's step; never past the maximum.
    void StepIt();

    QLabel* lblMsg = nullptr;
    QProgressBar* pgbProgress = nullptr;
};

extern TfrmProgress* frmProgress;
