#include "tests/support/ScriptedDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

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
    case Kind::Input: return QStringLiteral("input box \"%1\"").arg(s.text);
    }
    return {};
}

DialogScript& DialogScript::Message(const QString& text, int answer)
{
    m_steps.push_back({Kind::Message, text, answer, {}, {}, {}});
    return *this;
}

DialogScript& DialogScript::MessageContaining(const QString& part, int answer)
{
    m_steps.push_back({Kind::MessagePart, part, answer, {}, {}, {}});
    return *this;
}

DialogScript& DialogScript::Form(const QString& objectName, std::function<void(QDialog*)> act)
{
    m_steps.push_back({Kind::Form, objectName, mrNone, std::move(act), {}, {}});
    return *this;
}

DialogScript& DialogScript::File(TFileChoice kind, const QString& path)
{
    m_steps.push_back({Kind::File, path, mrNone, {}, kind, {}});
    return *this;
}

DialogScript& DialogScript::Input(const QString& caption, const QString& text, bool ok)
{
    m_steps.push_back({Kind::Input, caption, ok ? mrOk : mrCancel, {}, {}, text});
    return *this;
}

bool DialogScript::OnInput(const QString& caption, const QString&, QString& value)
{
    if (m_steps.empty() || m_steps.front().kind != Kind::Input || m_steps.front().text != caption) {
        ADD_FAILURE() << "Unexpected input box: " << caption.toStdString()
                      << (m_steps.empty() ? std::string() : ", expected " + describe(m_steps.front()).toStdString());
        return false;
    }
    const bool ok = m_steps.front().answer == mrOk;
    if (ok)
        value = m_steps.front().reply;
    m_steps.pop_front();
    return ok;
}

int DialogScript::OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons buttons)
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
