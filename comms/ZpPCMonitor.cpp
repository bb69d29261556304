// Monitor Mode: while it runs, whatever arrives on the port bypasses the link's receive state
// machine and is shown as raw characters, collected once a second.
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "comms/ZpPC.h"
#include "model/TextCodec.h"
#include "platform/Dialogs.h"
#include "platform/PanelLine.h"
#include "platform/RichText.h"

namespace {
constexpr char16_t kControlPictures = 0x2400;  // U+2400 to U+241F stand for the codes 0x00 to 0x1F
constexpr char16_t kDeletePicture = 0x2421;

void colourAll(QTextEdit* box, const QColor& colour)
{
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(colour);
    all.mergeCharFormat(f);
}
}  // namespace

QString TfrmPC::MonitorText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const quint8 b = quint8(c);
        if (b == '\r' || b == '\n' || b == '\t')
            text += QChar(b);
        else if (b < 0x20)
            text += QChar(char16_t(kControlPictures + b));
        else if (b == 0x7F)
            text += QChar(kDeletePicture);
        else
            text += FromWin1252(QByteArrayView(&c, 1));
    }
    return text;
}

void TfrmPC::cmdStartMonitorClick()
{
    if (FMonitorRecording) {
        FMonitorRecording = false;
        cmdStartMonitor->setText(QStringLiteral("Start"));
        cmdStartMonitor->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        TimerMonitor->stop();
        return;
    }
    if (!PortOpen() && !OpenPort(FPortIndex + 1)) {
        ClosePort();
        return;
    }
    FMonitorRecording = true;
    cmdStartMonitor->setText(QStringLiteral("Stop"));
    cmdStartMonitor->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    TimerMonitor->start();
}

void TfrmPC::TimerMonitorTimer()
{
    TPanelLine* line = ComPort();
    if (!line || !line->IsOpen())
        return;
    const int n = line->BytesAvailable();
    if (n <= 0)
        return;
    QByteArray bytes;
    bytes.reserve(n);
    quint8 b = 0;
    for (int i = 0; i < n && line->GetChar(b); ++i)
        bytes.append(char(b));
    QTextCursor end(txtcom->document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertText(MonitorText(bytes));
    txtcom->verticalScrollBar()->setValue(txtcom->verticalScrollBar()->maximum());
}

void TfrmPC::cmdSavemonitorClick()
{
    QString path = ChooseSaveFile(this, QStringLiteral("Save"), QStringLiteral("Monitor.rtf"), QStringLiteral("*.rtf"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rtf");
    // The file is read on white paper: its text is black there.
    colourAll(txtcom, Qt::black);
    const QByteArray bytes = WriteRichText(*txtcom->document());
    colourAll(txtcom, Qt::white);
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        MessageDlg(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."), TMsgDlgType::mtError,
                   mbOK, this);
}

void TfrmPC::cmdClearClick() { txtcom->clear(); }
