#include "tests/support/ScriptedDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {
const char* KindName(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return "a warning";
    case TMsgDlgType::mtError: return "an error";
    case TMsgDlgType::mtInformation: return "information";
    case TMsgDlgType::mtConfirmation: return "a confirmation";
    case TMsgDlgType::mtCustom: return "a custom box";
    }
    return "?";
}
}  // namespace

DialogScript::DialogScript() : m_previous(DialogHook())
{
    SetDialogHook(this);
}

DialogScript::~DialogScript()
{
    SetDialogHook(m_previous);
    for (const Step& s : m_steps)
        ADD_FAILURE() << "Expected but never shown: " << describe(s).toStdString();
}

QString DialogScript::describe(const Step& s) const
{
    switch (s.kind) {
    case Kind::Message: return QStringLiteral("message \"%1\"").arg(s.text);
    case Kind::MessagePart: return QStringLiteral("message containing \"%1\"").arg(s.text);
    case Kind::Form: return QStringLiteral("form %1").arg(s.text);
    case Kind::File: return QStringLiteral("file chooser answered with \"%1\"").arg(s.text);
    }
    return {};
}

DialogScript& DialogScript::Message(const QString& text, int answer)
{
    m_steps.push_back({Kind::Message, text, answer, {}, {}, std::nullopt});
    return *this;
}

DialogScript& DialogScript::Message(const QString& text, TMsgDlgType kind, int answer)
{
    m_steps.push_back({Kind::Message, text, answer, {}, {}, kind});
    return *this;
}

DialogScript& DialogScript::MessageContaining(const QString& part, int answer)
{
    m_steps.push_back({Kind::MessagePart, part, answer, {}, {}, std::nullopt});
    return *this;
}

DialogScript& DialogScript::Form(const QString& objectName, std::function<void(QDialog*)> act)
{
    m_steps.push_back({Kind::Form, objectName, mrNone, std::move(act), {}, std::nullopt});
    return *this;
}

DialogScript& DialogScript::File(TFileChoice kind, const QString& path)
{
    m_steps.push_back({Kind::File, path, mrNone, {}, kind, std::nullopt});
    return *this;
}

int DialogScript::OnMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    m_seen << text;
    const bool matches = !m_steps.empty()
                         && ((m_steps.front().kind == Kind::Message && m_steps.front().text == text)
                             || (m_steps.front().kind == Kind::MessagePart && text.contains(m_steps.front().text)));
    if (!matches) {
        ADD_FAILURE() << "Unexpected message box: \"" << text.toStdString() << "\""
                      << (m_steps.empty() ? std::string() : ", expected " + describe(m_steps.front()).toStdString());
        return buttons.testFlag(mbCancel) ? mrCancel : (buttons.testFlag(mbNo) ? mrNo : mrOk);
    }
    if (m_steps.front().type && *m_steps.front().type != type)
        ADD_FAILURE() << "Message box \"" << text.toStdString() << "\" shown as " << KindName(type) << ", expected "
                      << KindName(*m_steps.front().type);
    const int answer = m_steps.front().answer;
    m_steps.pop_front();
    return answer;
}

int DialogScript::OnModal(QDialog* form)
{
    const QString name = form ? form->objectName() : QString();
    if (m_steps.empty() || m_steps.front().kind != Kind::Form || m_steps.front().text != name) {
        ADD_FAILURE() << "Unexpected modal form: " << name.toStdString()
                      << (m_steps.empty() ? std::string() : ", expected " + describe(m_steps.front()).toStdString());
        return mrCancel;
    }
    const auto act = m_steps.front().act;
    m_steps.pop_front();
    form->setResult(mrNone);
    form->show();
    if (act)
        act(form);
    if (form->isVisible()) {
        ADD_FAILURE() << "The script left form " << name.toStdString() << " open";
        form->hide();
        return mrCancel;
    }
    return ModalResultOf(form->result());
}

QString DialogScript::OnFileChoice(TFileChoice kind, const QString& caption, const QString&, const QString&)
{
    if (m_steps.empty() || m_steps.front().kind != Kind::File || m_steps.front().choice != kind) {
        ADD_FAILURE() << "Unexpected file chooser: " << caption.toStdString();
        return {};
    }
    const QString path = m_steps.front().text;
    m_steps.pop_front();
    return path;
}
