#pragma once
// The edit dispatcher: opens the editor that belongs to the selected object.
#include <QString>

class IMainContext;

class TEditDispatcher {
public:
    explicit TEditDispatcher(IMainContext& context) : m_context(context) {}
    virtual ~TEditDispatcher() = default;

    virtual void actEditExecute();
    virtual void EditRecord(const QString& key);
    virtual void EditSelectedFromList();

protected:
    IMainContext& m_context;
};
