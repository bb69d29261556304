#include "shell/ZpNotes.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include "model/RecordFile.h"
#include "model/TimeStamp.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "platform/LocaleText.h"
#include "platform/RichText.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"

namespace {
// The notes file is read whole; anything larger is not a notes file the program wrote.
constexpr qint64 kMB = 1024 * 1024;
constexpr qint64 kMaxNotesBytes = 16 * kMB;
constexpr int kDragKeyLength = 40;

// What became of reading a notes file. A file refused for its size or its lines is told apart from
// one that could not be read, so that no one goes looking for damage that is not there.
enum class TNotesRead { Read, TooLarge, TooManyLines, Unreadable };

// The file's text into the document; a file refused leaves the document as it was.
TNotesRead readNotesFile(const QString& path, QTextDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TNotesRead::Unreadable;
    if (file.size() > kMaxNotesBytes)
        return TNotesRead::TooLarge;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return TNotesRead::Unreadable;
    return ReadRichText(bytes, document) ? TNotesRead::Read : TNotesRead::TooManyLines;
}

// Why a file was refused, said of `subject`; empty for a file read or one that could not be read,
// which each caller words in its own way.
QString refusalText(const QString& subject, TNotesRead read)
{
    switch (read) {
    case TNotesRead::TooLarge:
        return subject + QStringLiteral(" is larger than the %1 MB the notes editor opens.").arg(kMaxNotesBytes / kMB);
    case TNotesRead::TooManyLines:
        return subject + QStringLiteral(" holds more lines than the notes editor takes for a file of its size.");
    case TNotesRead::Read:
    case TNotesRead::Unreadable: break;
    }
    return QString();
}

QTextCharFormat invertBold(const QTextCharFormat& f)
{
    QTextCharFormat g;
    g.setFontWeight(f.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
    return g;
}

QTextCharFormat invertItalic(const QTextCharFormat& f)
{
    QTextCharFormat g;
    g.setFontItalic(!f.fontItalic());
    return g;
}

QTextCharFormat invertUnderline(const QTextCharFormat& f)
{
    QTextCharFormat g;
    g.setFontUnderline(!f.fontUnderline());
    return g;
}
}  // namespace

// ---- The editor ----

TNotesEdit::TNotesEdit(QWidget* parent) : QTextEdit(parent)
{
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
}

QString TNotesEdit::DragKey(const QString& selected)
{
    QString text = selected.left(kDragKeyLength);
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u' ';
    return QStringLiteral("|") + text;
}

QString TNotesEdit::DragKeyFormat()
{
    return QStringLiteral("application/x-pellorin-dragkey");
}

QMimeData* TNotesEdit::createMimeDataFromSelection() const
{
    // The editor's own data lists a fixed set of formats until one is read, and the system's drag
    // offers only what is listed: its formats are copied into plain data that lists the key too.
    const std::unique_ptr<QMimeData> selection(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    for (const QString& format : selection->formats())
        data->setData(format, selection->data(format));
    const QString key = DragKey(textCursor().selectedText());
    if (DragKeySet)
        DragKeySet(key);
    data->setData(DragKeyFormat(), key.toUtf8());
    m_dragStarted = true;
    return data;
}

void TNotesEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    QTextEdit::mousePressEvent(event);
}

void TNotesEdit::mouseMoveEvent(QMouseEvent* event)
{
    // A move with the left button held belongs to a press made here; any other (one the editor
    // makes up itself to scroll) would start the drag of the selection again.
    if ((event->buttons() & Qt::LeftButton) && !m_leftPressed)
        return;
    m_dragStarted = false;
    QTextEdit::mouseMoveEvent(event);
    if (!m_dragStarted)
        return;
    // The drag ran inside this move and its release went to the drop. Without a release of its own
    // the editor stays pressed: having left its border it keeps scrolling with made-up moves of
    // the held button, and each move starts the drag again. It is let go here, the selection kept.
    const QTextCursor kept = textCursor();
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), Qt::LeftButton,
                        Qt::NoButton, event->modifiers());
    mouseReleaseEvent(&release);
    setTextCursor(kept);
}

void TNotesEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    QTextEdit::mouseReleaseEvent(event);
}

void TNotesEdit::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void TNotesEdit::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void TNotesEdit::dropEvent(QDropEvent* event)
{
    // Accepted, so that nothing else takes it, and otherwise ignored.
    event->acceptProposedAction();
}

// ---- Loading and saving ----

TNotes::TNotes(IMainContext& context, QTextEdit* txtnotes, QToolBar* tlbnotes, QAction* mnuShowtlbNotes)
    : m_context(context), txtnotes(txtnotes), tlbnotes(tlbnotes), mnuShowtlbNotes(mnuShowtlbNotes)
{
    // Typing is a change of the project like any other: it is saved with it and asked about.
    m_typing = QObject::connect(txtnotes->document(), &QTextDocument::contentsChanged, txtnotes, [this] {
        if (!this->txtnotes->isEnabled())
            return;
        m_edited = true;
        m_context.EndEdit({.Steps = {TEditStep::Modified}});
    });
    mnuShowtlbNotes->setCheckable(true);
    buildCommands();
}

TNotes::~TNotes()
{
    QObject::disconnect(m_typing);
    if (txtnotes)
        txtnotes->removeEventFilter(this);
}

void TNotes::SetPages(QTabWidget* pages, QWidget* notesPage)
{
    pgcMain = pages;
    tabNotes = notesPage;
}

void TNotes::setQuietly(const std::function<void(QTextDocument&)>& fill)
{
    {
        QTextDocument* document = txtnotes->document();
        const QSignalBlocker quiet(document);
        // Loading is no step the user can undo.
        document->setUndoRedoEnabled(false);
        fill(*document);
        document->setUndoRedoEnabled(true);
        document->setModified(false);
    }
    // The editor paints what the blocked signals did not tell it.
    txtnotes->viewport()->update();
    m_edited = false;
}

void TNotes::NewNotes()
{
    txtnotes->setReadOnly(false);
    txtnotes->setEnabled(true);
    setQuietly(&QTextDocument::clear);
    if (mnuShowtlbNotes->isChecked())
        tlbnotes->show();
}

void TNotes::ClearNotes()
{
    setQuietly(&QTextDocument::clear);
    txtnotes->setReadOnly(false);
    txtnotes->setEnabled(false);
    tlbnotes->hide();
}

void TNotes::LoadNotes()
{
    const QString path = m_context.Network().FNotesFileName;
    TNotesRead read = TNotesRead::Read;
    // Notes not read are kept as they are: shown empty, they could be saved over.
    setQuietly([&](QTextDocument& document) {
        document.clear();
        if (QFileInfo::exists(path))
            read = readNotesFile(path, document);
    });
    const bool refused = read != TNotesRead::Read;
    txtnotes->setReadOnly(refused);
    txtnotes->setEnabled(true);
    if (read == TNotesRead::Unreadable)
        m_context.Message(QStringLiteral("The notes of this project could not be read. They are kept as they are and "
                                         "cannot be edited."),
                          TMsgDlgType::mtWarning, mbOK);
    else if (refused)
        m_context.Message(refusalText(QStringLiteral("The notes file of this project"), read)
                              + QStringLiteral(" It is kept as it is and cannot be edited."),
                          TMsgDlgType::mtWarning, mbOK);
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
    if (!ReplaceFileContents(path, WriteRichText(*txtnotes->document())))
        return false;
    m_edited = false;
    return true;
}

// ---- Commands ----

void TNotes::buildCommands()
{
    txtnotes->installEventFilter(this);
    mnupopText = new QMenu(txtnotes);
    mnupopText->setObjectName(QStringLiteral("mnupopText"));
    txtnotes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtnotes, &QWidget::customContextMenuRequested, mnupopText,
            [this](const QPoint& at) { mnupopText->popup(txtnotes->viewport()->mapToGlobal(at)); });

    struct Command {
        const char* Item;
        const char* Caption;
        const char* Button;
        const char* Short;  // the tool button's own caption: the bar holds them all in one row
        const char* Hint;
        QKeySequence Key;
        void (TNotes::*Handler)();
    };
    const Command commands[] = {
        {"mnutxtUndo", "Undo", "cmdundo", "Undo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), &TNotes::mnutxtUndoClick},
        {"mnutxtCut", "Cut", "cmdcut", "Cut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), &TNotes::mnutxtCutClick},
        {"mnutxtCopy", "Copy", "cmdcopy", "Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &TNotes::mnutxtCopyClick},
        {"mnutxtPaste", "Paste", "cmdpaste", "Paste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &TNotes::mnutxtPasteClick},
        {"mnutxtSelAll", "Select All", "cmdselall", "All", "Select All", QKeySequence(), &TNotes::mnutxtSelAllClick},
        {"mnuPrintNotes", "Print...", "cmdprintxt", "Print", "Print", QKeySequence(Qt::CTRL | Qt::Key_P),
         &TNotes::mnuPrintNotesClick},
        {"mnutxtFont", "Font...", "cmdfont", "Font", "Font", QKeySequence(Qt::CTRL | Qt::Key_F), &TNotes::mnutxtFontClick},
        {"mnutxtBold", "Toggle Bold", "cmdbold", "B", "Toggle Bold", QKeySequence(Qt::CTRL | Qt::Key_B),
         &TNotes::mnutxtBoldClick},
        {"mnutxtItalic", "Toggle Italic", "cmditalic", "I", "Toggle Italic", QKeySequence(Qt::CTRL | Qt::Key_I),
         &TNotes::mnutxtItalicClick},
        {"mnutxtUnderl", "Toggle Underline", "cmdunderl", "U", "Toggle Underline", QKeySequence(Qt::CTRL | Qt::Key_U),
         &TNotes::mnutxtUnderlClick},
        {"mnuWordWrap", "Toggle Word Wrap", "cmdowrdw", "Wrap", "Toggle Word Wrap", QKeySequence(Qt::CTRL | Qt::Key_W),
         &TNotes::mnuWordWrapClick},
        {"mnutxtLeftJ", "Left Justify Selection", "cmdleftj", "Left", "Left Justify", QKeySequence(), &TNotes::mnutxtLeftJClick},
        {"mnutxtCentJ", "Center Justify Selection", "cmdcenterj", "Centre", "Center Justify", QKeySequence(),
         &TNotes::mnutxtCentJClick},
        {"mnutxtRightJ", "Right Justify Selection", "cmdrightj", "Right", "Right Justify", QKeySequence(),
         &TNotes::mnutxtRightJClick},
        {"mnuInsertDateandTime", "Insert Date and Time", "cmddatetime", "Date", "Insert Date and Time", QKeySequence(),
         &TNotes::mnuInsertDateandTimeClick},
        {"mnuexport", "Export Text to File...", "cmdExport", "Export", "Export Text to a File", QKeySequence(),
         &TNotes::mnuexportClick},
        {"mnuImportText", "Import Text from File...", "cmdimporttxt", "Import", "Import Text from a File", QKeySequence(),
         &TNotes::mnuImportTextClick},
    };
    // The popup's item and the tool bar's button toggle the same tick.
    mnupopText->addAction(mnuShowtlbNotes);
    connect(mnuShowtlbNotes, &QAction::triggered, this, [this] { mnuShowNotesToolbarClick(); });
    auto* cmdclosetlb = new QToolButton(tlbnotes);
    cmdclosetlb->setObjectName(QStringLiteral("cmdclosetlb"));
    cmdclosetlb->setText(QStringLiteral("x"));
    cmdclosetlb->setToolTip(QStringLiteral("Close"));
    connect(cmdclosetlb, &QToolButton::clicked, mnuShowtlbNotes, &QAction::trigger);
    tlbnotes->addWidget(cmdclosetlb);
    mnupopText->addSeparator();
    for (const Command& c : commands) {
        QAction* item = mnupopText->addAction(QString::fromLatin1(c.Caption));
        item->setObjectName(QLatin1String(c.Item));
        const auto handler = c.Handler;
        connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        if (!c.Key.isEmpty()) {
            // Shown in the popup; the editor's filter runs it, ahead of the window's own keys.
            item->setShortcut(c.Key);
            item->setShortcutContext(Qt::WidgetShortcut);
            m_keys.insert(c.Key, item);
        }
        auto* button = new QToolButton(tlbnotes);
        button->setObjectName(QLatin1String(c.Button));
        button->setText(QString::fromLatin1(c.Short));
        button->setToolTip(QString::fromLatin1(c.Hint));
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        // The style buttons show their style.
        QFont look = button->font();
        look.setBold(handler == &TNotes::mnutxtBoldClick);
        look.setItalic(handler == &TNotes::mnutxtItalicClick);
        look.setUnderline(handler == &TNotes::mnutxtUnderlClick);
        button->setFont(look);
        tlbnotes->addWidget(button);
    }
}

bool TNotes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtnotes || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence sequence(key->keyCombination());
    QAction* item = m_keys.value(sequence);
    if (!item)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's shortcuts on the same keys stand aside while the notes have the focus.
        event->accept();
        return true;
    }
    item->trigger();
    return true;
}

QTextCharFormat TNotes::NotesAttributes() const
{
    const QTextCursor cursor = txtnotes->textCursor();
    if (!cursor.hasSelection())
        return txtnotes->currentCharFormat();
    // The style of the selection's first character.
    QTextCursor first(txtnotes->document());
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

void TNotes::mnutxtUndoClick() { txtnotes->undo(); }
void TNotes::mnutxtCutClick() { txtnotes->cut(); }
void TNotes::mnutxtCopyClick() { txtnotes->copy(); }
void TNotes::mnutxtPasteClick() { txtnotes->paste(); }
void TNotes::mnutxtSelAllClick() { txtnotes->selectAll(); }

void TNotes::toggleStyle(QTextCharFormat (*invert)(const QTextCharFormat&))
{
    QTextCursor cursor = txtnotes->textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.mergeCharFormat(invert(NotesAttributes()));
}

void TNotes::mnutxtBoldClick() { toggleStyle(invertBold); }
void TNotes::mnutxtItalicClick() { toggleStyle(invertItalic); }
void TNotes::mnutxtUnderlClick() { toggleStyle(invertUnderline); }

void TNotes::setAlignment(Qt::Alignment alignment)
{
    txtnotes->setAlignment(alignment);
}

void TNotes::mnutxtLeftJClick() { setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); }
void TNotes::mnutxtCentJClick() { setAlignment(Qt::AlignHCenter); }
void TNotes::mnutxtRightJClick() { setAlignment(Qt::AlignRight | Qt::AlignAbsolute); }

void TNotes::mnutxtFontClick()
{
    QFontDialog FontDialog(NotesAttributes().font(), m_context.DialogParent());
    FontDialog.setObjectName(QStringLiteral("FontDialog"));
    if (m_context.ShowForm(&FontDialog) == mrOk) {
        QTextCharFormat font;
        font.setFont(FontDialog.selectedFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        if (txtnotes->textCursor().hasSelection())
            txtnotes->textCursor().mergeCharFormat(font);
        else
            txtnotes->mergeCurrentCharFormat(font);  // applies to what is typed next
    }
    txtnotes->setFocus();
}

void TNotes::mnuWordWrapClick()
{
    txtnotes->setLineWrapMode(txtnotes->lineWrapMode() == QTextEdit::NoWrap ? QTextEdit::WidgetWidth
                                                                             : QTextEdit::NoWrap);
}

void TNotes::mnuImportTextClick()
{
    if (!txtnotes->document()->isEmpty()
        && m_context.Message(QStringLiteral("This will Clear all text currently in the Notes, and be replaced with file "
                                            "contents - Proceed?"),
                             TMsgDlgType::mtConfirmation, mbYes | mbNo)
               == mrNo)
        return;
    const QString path = ChooseOpenFile(m_context.DialogParent(), QString(), m_context.Settings().FDefFolder,
                                        QStringLiteral("Text Files (*.txt);;Rich Text Files (*.rtf)"));
    if (path.isEmpty())
        return;
    // A file that cannot be read, or holds more than the editor takes, leaves the notes as they were.
    const TNotesRead read = readNotesFile(path, *txtnotes->document());
    if (read == TNotesRead::Unreadable)
        m_context.Message(QStringLiteral("Unable to read the file \"") + path + QStringLiteral("\"."),
                          TMsgDlgType::mtError, mbOK);
    else if (read != TNotesRead::Read)
        m_context.Message(refusalText(QStringLiteral("The file \"") + path + QStringLiteral("\""), read),
                          TMsgDlgType::mtError, mbOK);
}

void TNotes::mnuexportClick()
{
    QString path = ChooseSaveFile(m_context.DialogParent(), QString(), m_context.Settings().FDefFolder,
                                  QStringLiteral("Rich Text Files (*.rtf)"), QStringLiteral("rtf"));
    if (path.isEmpty())
        return;
    if (!ReplaceFileContents(path, WriteRichText(*txtnotes->document())))
        m_context.Message(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."),
                          TMsgDlgType::mtError, mbOK);
}

void TNotes::mnuInsertDateandTimeClick()
{
    const QString text = DateTimeText(CurrentDateTime());
    // Through the clipboard, which keeps the text afterwards.
    QApplication::clipboard()->setText(text);
    txtnotes->paste();
}

void TNotes::mnuPrintNotesClick()
{
    QPrinter printer;
    QPrintDialog dlgPrintDialog(&printer, m_context.DialogParent());
    dlgPrintDialog.setObjectName(QStringLiteral("dlgPrintDialog"));
    if (m_context.ShowForm(&dlgPrintDialog) != mrOk)
        return;
    printer.setDocName(QStringLiteral("Pellorin"));
    txtnotes->document()->print(&printer);
}

void TNotes::mnuShowNotesToolbarClick()
{
    // The action has already taken its new tick: the bar follows it.
    tlbnotes->setVisible(mnuShowtlbNotes->isChecked());
    m_context.Settings().FNotesBar = mnuShowtlbNotes->isChecked();
    if (pgcMain && tabNotes)
        pgcMain->setCurrentWidget(tabNotes);
}
