#pragma once
// The Options dialog: serial ports, default project folder, memory size, splash picture and a few
// working aids. The main window copies its settings in and, on OK, back out.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    // A radio group of "COM 1" to "COM 8": its item index, -1 for none.
    static int ItemIndex(const QButtonGroup* group);
    static void SetItemIndex(QButtonGroup* group, int index);

    void FormShow();
    // "COM n — device" for every port choice, as the devices stand now.
    void RefreshPortCaptions();
    void FormActivate();
    void cmdOKClick();
    void cmdFindProjectClick();
    QString BrowseForFolder(const QString& Default);
    void chkShowsplashClick();
    void chkUseCustomClick();
    void cmdBrowseClick();
    void cmdPreviewClick();
    void chkAutoClick();

    QTabWidget* pgcOptions = nullptr;
    QLabel* lblComMsg = nullptr;
    QLabel* lblmodem = nullptr;
    QGroupBox* grpPort = nullptr;
    QButtonGroup* radPort = nullptr;
    QGroupBox* grpModem = nullptr;
    QButtonGroup* radModem = nullptr;
    QLineEdit* txtProjectFolder = nullptr;
    QPushButton* cmdFindProject = nullptr;
    QSlider* SliderMem = nullptr;
    QCheckBox* chkShowsplash = nullptr;
    QCheckBox* chkUseCustom = nullptr;
    QGroupBox* bevSplash = nullptr;
    QLineEdit* txtFindSplash = nullptr;
    QPushButton* cmdFindSplash = nullptr;
    QPushButton* cmdPreview = nullptr;
    QCheckBox* chkFastCE = nullptr;
    QCheckBox* chkAuto = nullptr;
    QComboBox* cmbInterval = nullptr;
    QCheckBox* chkautoComp = nullptr;
    QCheckBox* chkautodetect = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Pictures above this many whole blocks of 1024 bytes are refused by the preview.
    static constexpr qint64 kMaxSplashBlocks = 2000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* makePortGroup(QGroupBox* box, const QString& name);
};

extern TfrmOptions* frmOptions;
