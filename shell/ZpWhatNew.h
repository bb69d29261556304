#pragma once
// The what's-new window: the release notes, and a box that records whether to show them again.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMainSettings;

class TfrmWhatNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWhatNew(TMainSettings& settings, QWidget* parent = nullptr);

    void FormShow();
    void FormClose();
    void done(int result) override;

    QLabel* lblname_ver = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* chkDont = nullptr;
    QPushButton* cmdok = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMainSettings& m_settings;
};

extern TfrmWhatNew* frmWhatNew;
