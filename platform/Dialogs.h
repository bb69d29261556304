#pragma once
// Every message box, modal form and file or folder chooser goes through these functions, so that
// tests can answer them from a script instead of a person.
#include <QFlags>
#include <QString>

#include <utility>
#include <vector>

class QDialog;
class QWidget;

// Modal results, with the values the forms and their callers compare against.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 0x01,
    mbNo = 0x02,
    mbOK = 0x04,
    mbCancel = 0x08,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

enum class TFileChoice { Open, Save, Folder };

// Shows a message box and returns the modal result of the button pressed. An empty caption takes
// the one of the box's type.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent = nullptr,
               const QString& caption = QString());
// A message box whose buttons carry captions of their own instead of the standard ones: each
// (button, caption) in order, a Cancel button with its usual caption when asked for. The modal
// result of the button pressed, as its standard button gives it; closing the box is Cancel. A test
// script answers it as any box, with those results.
int MessageDlgCaptioned(const QString& text, TMsgDlgType type,
                        const std::vector<std::pair<TMsgDlgBtn, QString>>& buttons, bool cancel,
                        QWidget* parent = nullptr);
// Shows a form modally; its result as a modal result (closing the window counts as Cancel).
int ShowModal(QDialog* form);
// File and folder choosers: the chosen path, or an empty text when the user cancelled.
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// The save chooser adds `defaultSuffix` (without its dot) to a name chosen without one, before it
// asks whether to replace an existing file, so the question sees the name that will be written.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                       const QString& defaultSuffix = QString());
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& dir);
void Beep();
// A tone of the PC's speaker; the desktop bell stands in for it.
void BeepTone(int frequencyHz, int durationMs);

// What a test installs in place of the person in front of the screen.
class IDialogHook {
public:
    virtual ~IDialogHook() = default;
    virtual int OnMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // Called with the form already filled by its caller; returns the modal result.
    virtual int OnModal(QDialog* form) = 0;
    virtual QString OnFileChoice(TFileChoice kind, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual void OnBeep() {}
    virtual void OnTone(int frequencyHz, int durationMs) { (void)frequencyHz, (void)durationMs; }
};

void SetDialogHook(IDialogHook* hook);
IDialogHook* DialogHook();

// For a window that reports on work a modal window runs (a transfer's progress with its Cancel),
// called as it shows: while a modal window is up it becomes that window's transient child, since
// the window system blocks the input of every other window, its own parent's included; with none
// up it belongs to its parent again.
void FollowModalWindow(QWidget* window);

// A dialog's own result as a modal result: Qt's plain "rejected" (0) is Cancel.
int ModalResultOf(int dialogResult);

// A hook for a program started by a test in a process of its own, where no script can answer:
// every message text is appended to the file at `path` (one line each) and answered OK; modal
// forms are logged by name and answered Cancel, file choosers as cancelled.
void UseMessageLog(const QString& path);
