/*
 * Puts messages, forms and file choices to the user through Qt, or to an installed hook that
 * answers instead. Each function that asks or beeps looks at the one global hook first and, when
 * it is set, returns the hook's answer without opening a Qt dialog. Otherwise the outcome of the
 * Qt dialog is translated into the modal results or paths callers expect. The log hook at the end
 * uses the same route, so installing it replaces whatever hook was set before.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace {
// SetDialogHook stores only the pointer, so a hook must stay alive until another, or nullptr,
// takes its place.
IDialogHook* g_hook = nullptr;

QString defaultCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
    }
    return QApplication::applicationDisplayName();
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void SetDialogHook(IDialogHook* hook)
{
    g_hook = hook;
}

IDialogHook* DialogHook()
{
    return g_hook;
}

int ModalResultOf(int dialogResult)
{
    // Rejected is 0, which callers would read as mrNone. Accepted is 1, the same number as mrOk,
    // and passes unchanged, as does a form's own result such as 6 for mrYes.
    return dialogResult == QDialog::Rejected ? mrCancel : dialogResult;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent, const QString& caption)
{
    // The hook sees the text with its original line breaks, and neither the parent nor the
    // caption.
    if (g_hook)
        return g_hook->OnMessage(text, type, buttons);

    // The texts break lines with a carriage return, as the Windows boxes did.
    QString shown = text;
    // The pairs must go first: replacing single carriage returns first would turn "A\r\nB" into
    // two line breaks instead of one.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(iconOf(type), caption.isEmpty() ? defaultCaption(type) : caption, shown, QMessageBox::NoButton,
                    parent);
    struct Choice {
        TMsgDlgBtn button;
        QMessageBox::StandardButton standard;
        int result;
    };
    static const Choice choices[] = {
        {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},             {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},    {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
    };
    for (const Choice& c : choices)
        if (buttons.testFlag(c.button))
            box.addButton(c.standard);
    // A call that names no button still gets OK, whose press finds mrOk in the table above.
    if (buttons == TMsgDlgButtons())
        box.addButton(QMessageBox::Ok);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const Choice& c : choices)
        if (pressed == c.standard)
            return c.result;
    // Reached when exec() reports none of the listed buttons. Cancel is preferred, then No: a box
    // asked for with Yes and No yields mrNo, one with OK alone yields mrOk.
    return buttons.testFlag(mbCancel) ? mrCancel : (buttons.testFlag(mbNo) ? mrNo : mrOk);
}

int MessageDlgCaptioned(const QString& text, TMsgDlgType type,
                        const std::vector<std::pair<TMsgDlgBtn, QString>>& buttons, bool cancel, QWidget* parent)
{
    // Gathered for the hook alone, which learns which buttons were offered but not their captions.
    TMsgDlgButtons asked;
    for (const auto& [button, caption] : buttons)
        asked |= button;
    if (cancel)
        asked |= mbCancel;
    if (g_hook)
        return g_hook->OnMessage(text, type, asked);

    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(iconOf(type), defaultCaption(type), shown, QMessageBox::NoButton, parent);
    // For buttons with captions of their own exec() returns no usable standard code, so each
    // button is remembered with its result and the press is recognised by pointer.
    std::vector<std::pair<QAbstractButton*, int>> results;
    static const std::pair<TMsgDlgBtn, int> resultOf[] = {
        {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel},
        {mbAbort, mrAbort}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore},
    };
    for (const auto& [button, caption] : buttons)
        for (const auto& [b, result] : resultOf)
            if (b == button)
                results.emplace_back(box.addButton(caption, QMessageBox::ActionRole), result);
    if (cancel)
        box.addButton(QMessageBox::Cancel);
    box.exec();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            return result;
    // The Cancel button is not entered in the results, so pressing it ends here, as does a close
    // that names no listed button.
    return mrCancel;
}

int ShowModal(QDialog* form)
{
    if (g_hook)
        return g_hook->OnModal(form);
    return ModalResultOf(form->exec());
}

void FollowModalWindow(QWidget* window)
{
    // There is no native handle until the window has been created, so a call before that changes
    // nothing.
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // The window may itself be the active modal one; it cannot be its own transient parent, so its
    // parent widget is used then. That widget may be a child, hence the step to its top-level
    // window below.
    const QWidget* owner = modal && modal != window ? modal : window->parentWidget();
    handle->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (g_hook)
        return g_hook->OnFileChoice(TFileChoice::Open, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

static QString WithDefaultSuffix(const QString& path, const QString& defaultSuffix)
{
    // Empty means cancelled and must stay empty. Whatever follows the last dot counts as a suffix:
    // with "txt" as default, "report" becomes "report.txt", but "plan.v2" stays as it is.
    if (path.isEmpty() || defaultSuffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + defaultSuffix;
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                       const QString& defaultSuffix)
{
    // A script answers for the person, who would have seen the suffix added by the dialog.
    if (g_hook)
        return WithDefaultSuffix(g_hook->OnFileChoice(TFileChoice::Save, caption, dir, filter), defaultSuffix);
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Changes nothing when the dialog has already added the suffix.
    return WithDefaultSuffix(dialog.selectedFiles().constFirst(), defaultSuffix);
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& dir)
{
    if (g_hook)
        return g_hook->OnFileChoice(TFileChoice::Folder, caption, dir, QString());
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void Beep()
{
    if (g_hook) {
        g_hook->OnBeep();
        return;
    }
    QApplication::beep();
}

void BeepTone(int frequencyHz, int durationMs)
{
    if (g_hook) {
        g_hook->OnTone(frequencyHz, durationMs);
        return;
    }
    // The desktop bell has no pitch or length, so both values reach only a hook.
    QApplication::beep();
}

namespace {
class MessageLogHook : public IDialogHook {
public:
    explicit MessageLogHook(const QString& path) : m_path(path) {}
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        append(text);
        return mrOk;
    }
    int OnModal(QDialog* form) override
    {
        append(QStringLiteral("form ") + (form ? form->objectName() : QString()));
        return mrCancel;
    }
    // An empty path reads as cancelled, also for the save chooser, which adds no suffix to it.
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }

private:
    void append(const QString& line) const
    {
        // Opened and closed for each line, so a line is in the file before the program goes on. If
        // the file cannot be opened, the caller still gets its answer.
        QFile log(m_path);
        if (log.open(QIODevice::Append | QIODevice::Text))
            log.write(line.toUtf8() + '\n');
    }
    QString m_path;
};
}  // namespace

void UseMessageLog(const QString& path)
{
    // Remembers the hook made here, so a second call frees that one and not a hook that came in
    // through SetDialogHook.
    static MessageLogHook* hook = nullptr;
    delete hook;
    hook = new MessageLogHook(path);
    SetDialogHook(hook);
}
