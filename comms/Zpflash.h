#pragma once
// The firmware window: writes a firmware image into a panel's program memory over a serial port
// of its own. The panel's loader takes the image as framed, escaped, checksummed blocks of 256
// bytes and answers each with one byte. Nothing here is shared with the panel link.
#include <QByteArray>
#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class TComPort;
class QStatusBar;

// ---- The wire format ----

constexpr int FlashRecordSize = 256;             // bytes of one block
constexpr int FlashBlocksPerSegment = 256;
constexpr int FlashStandardRecords = 2048;       // the standard display card's image
constexpr qint64 FlashASImageBytes = 0x1F0000;   // the AS display card's image (7936 records)

// The image as it is sent: its records, and which segments carry them.
struct TFlashImage {
    QByteArray Records;    // whole records only
    int FirstSegment = 0;  // 8 for the standard card, 1 for the AS card
    int Segments = 0;      // the last segment sent is always 15
    bool ASCard = false;
    int RecordsSent() const { return Segments * FlashBlocksPerSegment; }
    // The record that block `block` of the `place`-th segment (from 0) carries.
    QByteArray Record(int place, int block) const;
};

enum class TFlashFileCheck { Valid, NotFound, NotValid };

// Reads and checks a firmware file: a regular file of 2048 whole records (a trailing part-record
// is left out) or of exactly 0x1F0000 bytes.
TFlashFileCheck ReadFlashImage(const QString& path, TFlashImage& image);

// One block frame as it goes on the line: '~', then segment, 0, block, the record's bytes (none
// when all are 0xFF) and the 16-bit sum of those, low byte first, all escaped; then '#'.
QByteArray FlashBlockFrame(quint8 segment, quint8 block, const QByteArray& record);

// ---- The window ----

class TfrmFlash : public QDialog {
    Q_OBJECT
public:
    static constexpr int IdleHeight = 540;
    static constexpr int RunHeight = 600;
    static constexpr int FailuresPerBlock = 3;  // a block is sent at most this often in a row
    static constexpr int MaxRestarts = 3;       // runs the panel may ask for with '?'
    static constexpr int HandshakeRetries = 2;

    explicit TfrmFlash(QWidget* parent = nullptr);
    ~TfrmFlash() override;

    // Waits in milliseconds, with the defaults the loader needs; tests shorten them.
    int ReplyTimeout = 2000;   // the one-byte answer to a CR or a block
    int OutputTimeout = 2000;  // room in the output buffer for what is written next

    TComPort* ComPort() const { return FPort; }
    bool Running() const { return FRunning; }

    // The operations of the window.
    void FormShow();
    void FormClose();
    void radCommClick();
    void radBaudClick();
    void OpenPort(int number);
    void SetPortAndBaud(const QString& speed);
    void PortTriggerData(int handle);
    void cmdGetBINClick();
    void cmdopenClick() { cmdGetBINClick(); }
    void cmdFlashClick();
    void Exit1Click();
    void ResetControls();
    void Upload(const QString& fileName);

    // Components.
    QMenuBar* mnuMain;
    QMenu* mnuFile;
    QAction* cmdGetBIN;
    QAction* Exit1;
    QWidget* pnlwhite;
    QLabel* lblmsg;
    QLabel* lblmsgbx;
    QPlainTextEdit* txtDefault;
    QPlainTextEdit* txt;
    QPlainTextEdit* txtArvelAS;
    QPushButton* cmdopen;
    QLineEdit* txtBin;
    QGroupBox* radBaud;
    QButtonGroup* radBaudItems;
    QGroupBox* grpCOM;
    QButtonGroup* radComm;
    QLabel* imgCOM;
    QLabel* lblopen;
    QGroupBox* grpUpgrade;
    QPushButton* cmdflash;
    QWidget* pnlProgress;
    QLabel* lblSegment;
    QProgressBar* pgbSegment;
    QLabel* lblTotal;
    QProgressBar* pgbTotal;
    QStatusBar* sbMain;

    int FPortNumber = 0;    // COM chosen, 1 to 8; 0 until the first choice
    int FModeTrigger = 0;   // "WMon": the panel is in its upload mode
    int FResetTrigger = 0;  // "WMulti": the panel has restarted normally

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

public slots:
    void reject() override;

private:
    enum class TRunEnd { Ended, Restart };
    enum class TBlockEnd { Accepted, Restart, Failed };
    enum class TInstructions { Default, Standard, AS };
    void buildControls();
    void showInstructions(TInstructions which);
    QString speedText() const;
    void armPrompts();
    void setRunning(bool running);
    void uploadImage(const TFlashImage& image);
    TRunEnd runOnce(const TFlashImage& image);
    bool handshake();
    TBlockEnd sendBlock(const TFlashImage& image, int place, int block);
    void showProgress(int place, int segments, int block);
    bool FlashPutBytes(const QByteArray& bytes);
    bool FlashPutByte(quint8 byte) { return FlashPutBytes(QByteArray(1, char(byte))); }
    quint8 FlashGetReply();
    void FlashError(const QString& text);

    TComPort* FPort;
    bool FRunning = false;
};

extern TfrmFlash* frmFlash;
