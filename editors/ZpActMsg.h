#pragma once
// The action messages editor: the texts of the project's user-defined action messages. Their
// number is fixed by the project; the user changes only the texts, one at a time. The caller fills
// the list, shows the dialog and reads the texts back after OK (actActionTextExecute).
#include "editors/ZpDialogKit.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class IMainContext;

class TfrmActMsg : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmActMsg(QWidget* parent = nullptr);

    void ClearMessages();
    void AddMessage(const QString& text);
    int MessageCount() const;
    // Text of message n (from 0); `text` stays as it was when there is no such message.
    void GetMessage(int n, QString& text) const;

    // Takes the selected message into the edit box and locks the list until it is saved.
    void lstActMsgDblClick();
    void cmdSaveMsgClick();
    int EditedIndex() const { return FEditIndex; }

    QListWidget* lstActMsg = nullptr;
    QLineEdit* txtEditMsg = nullptr;
    QPushButton* cmdSaveMsg = nullptr;
    QPushButton* cmdEditMsg = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetEditing(bool editing);
    int FEditIndex = -1;
};

extern TfrmActMsg* frmActMsg;

// The main window's "Action Messages" command: the user edits the ten messages after the fixed
// ones; after OK they replace those, the header is written and the project is modified. Nothing
// in a single-loop panel project, nor for a project of fewer than twenty messages. True when
// they were replaced.
bool actActionTextExecute(IMainContext& context);
