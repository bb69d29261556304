#pragma once
// The project's notes below the list: the editor's state as projects open and close, and the
// notes file read and written with the project.
class IMainContext;
class QAction;
class QTextEdit;
class QToolBar;

class TNotes {
public:
    TNotes(IMainContext& context, QTextEdit* txtnotes, QToolBar* tlbnotes, QAction* mnuShowtlbNotes)
        : m_context(context), txtnotes(txtnotes), tlbnotes(tlbnotes), mnuShowtlbNotes(mnuShowtlbNotes)
    {
    }
    virtual ~TNotes() = default;

    // A new project: empty notes, ready to type, with the notes bar as the View menu has it.
    void NewNotes();
    // No project, or one being opened: nothing to edit.
    void ClearNotes();
    // The notes file of the project just opened.
    virtual void LoadNotes();
    // Into the notes file, before the project file is packed.
    virtual void SaveNotes();

private:
    IMainContext& m_context;
    QTextEdit* txtnotes;
    QToolBar* tlbnotes;
    QAction* mnuShowtlbNotes;
};
