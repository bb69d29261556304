#include "shell/ZpNotes.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolBar>

#include "model/RecordFile.h"
#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "shell/ZpMainContext.h"
#include "shell/ZpMainSettings.h"

namespace {
// The notes file is read whole; anything larger is not a notes file the program wrote.
constexpr qint64 kMaxNotesBytes = 16 * 1024 * 1024;
}  // namespace

TNotes::TNotes(IMainContext& context, QTextEdit* txtnotes, QToolBar* tlbnotes, QAction* mnuShowtlbNotes)
    : m_context(context), txtnotes(txtnotes), tlbnotes(tlbnotes), mnuShowtlbNotes(mnuShowtlbNotes)
{
    // Typing is a change of the project like any other: it is saved with it and asked about.
    m_typing = QObject::connect(txtnotes->document(), &QTextDocument::contentsChanged, txtnotes, [this] {
        m_edited = true;
        m_context.SetModified(true);
    });
}

TNotes::~TNotes()
{
    QObject::disconnect(m_typing);
}

void TNotes::setQuietly(const QString& text)
{
    {
        const QSignalBlocker quiet(txtnotes->document());
        txtnotes->setPlainText(text);
    }
    m_edited = false;
}

void TNotes::NewNotes()
{
    txtnotes->setEnabled(true);
    setQuietly(QString());
    if (mnuShowtlbNotes->isChecked())
        tlbnotes->show();
}

void TNotes::ClearNotes()
{
    setQuietly(QString());
    txtnotes->setEnabled(false);
    tlbnotes->hide();
}

void TNotes::LoadNotes()
{
    QString text;
    QFile file(m_context.Network().FNotesFileName);
    if (file.size() <= kMaxNotesBytes && file.open(QIODevice::ReadOnly))
        text = FromWin1252(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setQuietly(text);
    txtnotes->setEnabled(true);
    const bool bar = m_context.Settings().FNotesBar;
    tlbnotes->setVisible(bar);
    mnuShowtlbNotes->setChecked(bar);
}

bool TNotes::SaveNotes()
{
    const QString path = m_context.Network().FNotesFileName;
    if (path.isEmpty())
        return true;
    // Every project file holds its notes, even empty ones.
    if (!m_edited && QFileInfo::exists(path))
        return true;
    QString text = txtnotes->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    if (!ReplaceFileContents(path, ToWin1252(text)))
        return false;
    m_edited = false;
    return true;
}
