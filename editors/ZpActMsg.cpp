/*
 * Lets the user change the texts of a fixed run of messages and puts them back into the project.
 * The dialog works on copies held in its list: a click moves one text into the edit box, Save
 * writes it back to the list, and the project's own list stays untouched until
 * actActionTextExecute sees OK. FEditIndex is the state that ties these steps together; it is -1
 * when no message is being edited, and SetEditing switches the controls to match.
 */
#include "editors/ZpActMsg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpStoredText.h"

TfrmActMsg* frmActMsg = nullptr;

TfrmActMsg::TfrmActMsg(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmActMsg"));
    setWindowTitle(QStringLiteral("Action Messages"));
    const TFrame frame = BuildFrame(QStringLiteral("Edit Action Messages"));
    QVBoxLayout* body = frame.Body;
    auto* about = new QLabel(
        QStringLiteral("User defined Action Messages can be configured to be displayed when an input is operated."), this);
    about->setWordWrap(true);
    body->addWidget(about);

    auto* listGroup = Named(new QGroupBox(QStringLiteral("User Defined Action Messages"), this), "grpMessages");
    auto* inList = new QVBoxLayout(listGroup);
    lstActMsg = Named(new QListWidget(listGroup), "lstActMsg");
    lstActMsg->setMinimumHeight(300);
    inList->addWidget(lstActMsg);
    body->addWidget(listGroup);

    auto* editGroup = Named(new QGroupBox(QStringLiteral("Edit Message"), this), "grpEdit");
    auto* inEdit = new QHBoxLayout(editGroup);
    txtEditMsg = Named(new QLineEdit(editGroup), "txtEditMsg");
    txtEditMsg->setMaxLength(15);
    KeepStorable(txtEditMsg);
    cmdSaveMsg = Named(new QPushButton(QStringLiteral("Save"), editGroup), "cmdSaveMsg");
    cmdEditMsg = Named(new QPushButton(QStringLiteral("Edit"), editGroup), "cmdEditMsg");
    cmdEditMsg->hide();
    inEdit->addWidget(txtEditMsg, 1);
    inEdit->addWidget(cmdSaveMsg);
    inEdit->addWidget(cmdEditMsg);
    body->addWidget(editGroup);
    BuildButtons(frame, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // A double click also sends a plain click first; the second call then finds an edit under way
    // and returns at once, so both signals can share the slot.
    connect(lstActMsg, &QListWidget::itemClicked, this, &TfrmActMsg::lstActMsgDblClick);
    connect(lstActMsg, &QListWidget::itemDoubleClicked, this, &TfrmActMsg::lstActMsgDblClick);
    connect(cmdEditMsg, &QPushButton::clicked, this, &TfrmActMsg::lstActMsgDblClick);
    connect(cmdSaveMsg, &QPushButton::clicked, this, &TfrmActMsg::cmdSaveMsgClick);
}

void TfrmActMsg::ClearMessages()
{
    lstActMsg->clear();
    txtEditMsg->clear();
    FEditIndex = -1;
}

void TfrmActMsg::AddMessage(const QString& text)
{
    lstActMsg->addItem(text);
}

int TfrmActMsg::MessageCount() const
{
    return lstActMsg->count();
}

void TfrmActMsg::GetMessage(int n, QString& text) const
{
    if (n >= 0 && n < lstActMsg->count())
        text = lstActMsg->item(n)->text();
}

void TfrmActMsg::showEvent(QShowEvent* event)
{
    // Drops an edit that was left open when the dialog last closed; the list itself keeps what the
    // caller put in before the show.
    FEditIndex = -1;
    txtEditMsg->clear();
    SetEditing(false);
    TMovableDialog::showEvent(event);
}

// The list is locked during an edit so that the row in FEditIndex stays the one being changed.
// Enter follows the state: it means Save while editing and OK otherwise.
void TfrmActMsg::SetEditing(bool editing)
{
    lstActMsg->setEnabled(!editing);
    cmdEditMsg->setEnabled(!editing);
    cmdSaveMsg->setEnabled(editing);
    cmdSaveMsg->setDefault(editing);
    cmdOK->setDefault(!editing);
}

void TfrmActMsg::lstActMsgDblClick()
{
    // The current row alone is not enough, because a list can have a current item that is not
    // selected.
    if (FEditIndex != -1 || lstActMsg->currentRow() < 0 || !lstActMsg->currentItem()->isSelected())
        return;
    FEditIndex = lstActMsg->currentRow();
    txtEditMsg->setText(lstActMsg->item(FEditIndex)->text());
    txtEditMsg->setFocus();
    SetEditing(true);
}

void TfrmActMsg::cmdSaveMsgClick()
{
    // An empty text is not saved: the edit stays open and the list stays locked until there is
    // some text.
    if (txtEditMsg->text().isEmpty() || FEditIndex < 0 || FEditIndex >= lstActMsg->count())
        return;
    if (!StoredTextFits(txtEditMsg->text(), txtEditMsg))
        return;
    lstActMsg->item(FEditIndex)->setText(txtEditMsg->text());
    txtEditMsg->clear();
    FEditIndex = -1;
    SetEditing(false);
}

bool actActionTextExecute(IMainContext& context)
{
    // A single-loop panel has no user messages of its own.
    if (GetProductMode() == 1)
        return false;
    TNetwork& net = context.Network();
    QStringList& messages = net.FUserMessages;
    // The loop below reads up to UserMessageCount with at(), which needs every one of those
    // entries to exist.
    if (messages.size() < TNetwork::UserMessageCount)
        return false;
    // Created at the first use and kept for later ones, hence the clearing before it is filled.
    if (!frmActMsg)
        frmActMsg = new TfrmActMsg(context.DialogParent());
    frmActMsg->ClearMessages();
    for (int i = TNetwork::FixedUserMessages; i < TNetwork::UserMessageCount; ++i)
        frmActMsg->AddMessage(messages.at(i));
    if (context.ShowForm(frmActMsg) != mrOk)
        return false;
    // The fixed messages stay as they are, and so does anything a project keeps past the twenty.
    QStringList edited = messages.mid(0, TNetwork::FixedUserMessages);
    for (int i = 0; i < frmActMsg->MessageCount(); ++i) {
        QString text;
        frmActMsg->GetMessage(i, text);
        edited << text;
    }
    // With 10 fixed messages, 10 editable ones and a list of 23, this puts entries 20 to 22 back
    // at the end; with exactly 20 it adds nothing.
    edited << messages.mid(TNetwork::UserMessageCount);
    messages = edited;
    // The header holds the messages: written at once, a failure stays noted for the save to report.
    net.WriteHeaderFile(context.IsLiteProject() ? 1 : 0);
    context.EndEdit({.Steps = {TEditStep::Modified}});
    return true;
}
