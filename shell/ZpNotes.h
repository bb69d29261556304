#pragma once
// The project's notes on the add bar's Notes page: the editor's state as projects open and close,
// the notes file read and written with the project, and the editor's commands (clipboard, styles,
// alignment, font, word wrap, import, export, date and time, print, and the drag of a location
// text onto the navigator).
#include <functional>

#include <QHash>
#include <QKeySequence>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTextEdit>

class IMainContext;
class QAction;
class QMenu;
class QMimeData;
class QTabWidget;
class QTextCharFormat;
class QTextDocument;
class QToolBar;

// The notes editor: a drag carries the selection as a location text, and a drop onto the notes
// inserts nothing (text is dragged out of the notes, never into them).
class TNotesEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TNotesEdit(QWidget* parent = nullptr);
    // What a drag of this selection carries to the navigator: "|" and at most its first 40
    // characters, with line breaks and tabs as blanks.
    static QString DragKey(const QString& selected);
    // The format the payload travels under, besides the plain text.
    static QString DragKeyFormat();

    // Told the key of a drag as its data is made (the window keeps the one drag key).
    std::function<void(const QString&)> DragKeySet;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The left button went down here and has not been let go since (a drag takes the release to
    // where it drops).
    bool m_leftPressed = false;
    // Set as a drag's data is made: the move that started a drag has seen it end.
    mutable bool m_dragStarted = false;
};

class TNotes : public QObject {
public:
    TNotes(IMainContext& context, QTextEdit* txtnotes, QToolBar* tlbnotes, QAction* mnuShowtlbNotes);
    ~TNotes() override;
    TNotes(const TNotes&) = delete;
    TNotes& operator=(const TNotes&) = delete;

    // The add bar the notes page sits on, so that the bar's commands can bring it forward.
    void SetPages(QTabWidget* pgcMain, QWidget* tabNotes);

    // A new project: empty notes, ready to type, with the notes bar as the View menu has it.
    void NewNotes();
    // No project, or one being opened: nothing to edit.
    void ClearNotes();
    // The notes file of the project just opened: rich text, or plain Windows-1252 text.
    virtual void LoadNotes();
    // Into the notes file, before the project file is packed. A file whose text was not edited
    // keeps its bytes exactly.
    virtual bool SaveNotes();

    // The editor's commands.
    QTextCharFormat NotesAttributes() const;
    void mnutxtUndoClick();
    void mnutxtCutClick();
    void mnutxtCopyClick();
    void mnutxtPasteClick();
    void mnutxtSelAllClick();
    void mnutxtBoldClick();
    void mnutxtItalicClick();
    void mnutxtUnderlClick();
    void mnutxtLeftJClick();
    void mnutxtCentJClick();
    void mnutxtRightJClick();
    void mnutxtFontClick();
    void mnuWordWrapClick();
    void mnuImportTextClick();
    void mnuexportClick();
    void mnuInsertDateandTimeClick();
    void mnuPrintNotesClick();
    void mnuShowNotesToolbarClick();

    QMenu* mnupopText = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the editor's contents through `fill` without the change counting as the user's.
    void setQuietly(const std::function<void(QTextDocument&)>& fill);
    void buildCommands();
    void toggleStyle(QTextCharFormat (*invert)(const QTextCharFormat&));
    void setAlignment(Qt::Alignment alignment);

    IMainContext& m_context;
    QTextEdit* txtnotes;
    QToolBar* tlbnotes;
    QAction* mnuShowtlbNotes;
    QTabWidget* pgcMain = nullptr;
    QWidget* tabNotes = nullptr;
    QMetaObject::Connection m_typing;
    bool m_edited = false;  // the text differs from the notes file
    // The popup's keys, which the editor keeps while it has the focus.
    QHash<QKeySequence, QAction*> m_keys;
};
