/*
 * Shows the bytes waiting on a serial line as readable text and lets that text be saved or given
 * another font. BuildMonitorPage creates the controls but connects no signals and leaves the timer
 * stopped; the window that owns the page does both. AppendMonitorBytes is the step to repeat while
 * monitoring: it drains the line, passes the bytes through MonitorText and adds the result at the
 * end. The text is white on black on screen and turns black only while it is being written out as
 * rich text.
 */
#include "comms/PortMonitor.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "model/RecordFile.h"
#include "model/TextCodec.h"
#include "platform/Dialogs.h"
#include "platform/PanelLine.h"
#include "platform/RichText.h"

namespace {
constexpr char16_t kControlPictures = 0x2400;  // U+2400 to U+241F stand for the codes 0x00 to 0x1F
// Delete needs its own constant because its picture does not follow the offset rule: 0x2400 + 0x7F
// would be U+247F.
constexpr char16_t kDeletePicture = 0x2421;
constexpr int kMonitorTimerMs = 1000;

// Merging sets the foreground alone, so fonts and other character formats stay as they are.
void colourAll(QTextEdit& box, const QColor& colour)
{
    QTextCursor all(box.document());
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(colour);
    all.mergeCharFormat(f);
}

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// statement.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
}  // namespace

QString MonitorText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const quint8 b = quint8(c);
        // Line breaks and tabs pass through to lay out the text. Other control codes become
        // visible, for instance 0x1B turns into U+241B, and bytes from 0x80 up are read as
        // Windows-1252, one character per byte.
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

void AppendMonitorBytes(TPanelLine& line, QTextEdit& text)
{
    if (!line.IsOpen())
        return;
    // The count is taken once, so bytes arriving during the loop wait for the next call and a busy
    // line cannot hold the window here. A failed read ends the loop early, and what was read so
    // far is still shown.
    const int n = line.BytesAvailable();
    if (n <= 0)
        return;
    QByteArray bytes;
    bytes.reserve(n);
    quint8 b = 0;
    for (int i = 0; i < n && line.GetChar(b); ++i)
        bytes.append(char(b));
    // Inserting through a cursor on the document works although the text box is read-only, since
    // that setting stops only the user's edits.
    QTextCursor end(text.document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertText(MonitorText(bytes));
    text.verticalScrollBar()->setValue(text.verticalScrollBar()->maximum());
}

void SaveMonitorText(QTextEdit& text, QWidget* parent)
{
    QString path = ChooseSaveFile(parent, QStringLiteral("Save"), QStringLiteral("Monitor.rtf"), QStringLiteral("*.rtf"));
    if (path.isEmpty())
        return;
    // A bare name such as "log" becomes "log.rtf"; a name with any extension is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rtf");
    // The file is read on white paper: its text is black there.
    colourAll(text, Qt::black);
    const QByteArray bytes = WriteRichText(*text.document());
    // White is restored before the file is written, so a failed write still leaves the screen
    // readable on its black background.
    colourAll(text, Qt::white);
    if (!ReplaceFileContents(path, bytes))
        MessageDlg(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."), TMsgDlgType::mtError,
                   mbOK, parent);
}

void ChooseMonitorFont(QTextEdit& text, QWidget* parent)
{
    // Courier where it is installed, else the typewriter font the system matches to it.
    QFont courier(QStringLiteral("Courier"), 12);
    // A QFont only holds a request. The hint steers the substitution, and QFontInfo then names the
    // family really in use, so the dialog opens on a font that exists.
    courier.setStyleHint(QFont::TypeWriter);
    QFontDialog dialog(QFont(QFontInfo(courier).family(), 12), parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    if (ShowModal(&dialog) != mrOk)
        return;
    text.setFont(dialog.selectedFont());
    text.setTextColor(Qt::white);
}

TMonitorControls BuildMonitorPage(QWidget* page, QObject* timerOwner)
{
    TMonitorControls c;
    c.cmdStartMonitor = named(new QPushButton(QStringLiteral("Start"), page), "cmdStartMonitor");
    c.cmdStartMonitor->setToolTip(QStringLiteral("Start / Stop Monitor Mode"));
    // Sets the caption and icon through the same function used later, so the button starts in its
    // stopped look.
    ShowMonitorRunning(*c.cmdStartMonitor, false);
    c.cmdFont2 = named(new QPushButton(QStringLiteral("Font"), page), "cmdFont2");
    c.cmdSavemonitor = named(new QPushButton(QStringLiteral("Save"), page), "cmdSavemonitor");
    c.cmdSavemonitor->setToolTip(QStringLiteral("Save the Comport Output"));
    c.cmdClear = named(new QPushButton(QStringLiteral("Clear"), page), "cmdClear");
    c.cmdClear->setToolTip(QStringLiteral("Clear text"));
    c.txtcom = named(new QTextEdit(page), "txtcom");
    c.txtcom->setReadOnly(true);
    c.txtcom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.txtcom->setStyleSheet(QStringLiteral("QTextEdit { background: black; color: white; }"));
    c.txtcom->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    c.txtcom->setPlainText(QStringLiteral("Pellorin Monitor Mode\nClick Start to begin monitoring Com Port activity.\n\n"));
    auto* bar = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{c.cmdStartMonitor, c.cmdFont2, c.cmdSavemonitor, c.cmdClear})
        bar->addWidget(b);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(c.txtcom, 1);
    // The owner is passed separately from the page and, as the timer's parent, deletes it.
    c.TimerMonitor = named(new QTimer(timerOwner), "TimerMonitor");
    c.TimerMonitor->setInterval(kMonitorTimerMs);
    return c;
}

void ShowMonitorRunning(QPushButton& start, bool running)
{
    // The button shows what the next click will do, not the current state: "Stop" while the
    // monitor runs.
    start.setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
    start.setIcon(start.style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}
