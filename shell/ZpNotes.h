#pragma once
// The project's notes below the list: the editor's state as projects open and close, and the
// notes file read and written with the project.
#include <QMetaObject>

class IMainContext;
class QAction;
class QTextEdit;
class QToolBar;

class TNotes {
public:
    TNotes(IMainContext& context, QTextEdit* txtnotes, QToolBar* tlbnotes, QAction* mnuShowtlbNotes);
    virtual ~TNotes();
    TNotes(const TNotes&) = delete;
    TNotes& operator=(const TNotes&) = delete;

    // A new project: empty notes, ready to type, with the notes bar as the View menu has it.
    void NewNotes();
    // No project, or one being opened: nothing to edit.
    void ClearNotes();
    // The notes file of the project just opened, as plain Windows-1252 text.
    virtual void LoadNotes();
    // Into the notes file, before the project file is packed. A file whose text was not edited
    // keeps its bytes exactly.
    virtual bool SaveNotes();

private:
    // Sets the editor's text without the change counting as the user's.
    void setQuietly(const QString& text);

    IMainContext& m_context;
    QTextEdit* txtnotes;
    QToolBar* tlbnotes;
    QAction* mnuShowtlbNotes;
    QMetaObject::Connection m_typing;
    bool m_edited = false;  // the text differs from the notes file
};
