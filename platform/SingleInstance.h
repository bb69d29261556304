#pragma once
// One running copy per user: a lock file held for the whole run stands for the named mutex, and a
// local server beside it receives the one message the program answers (restore and raise).
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` is private to the user (UserTempFolder()); `name` names the lock and the server.
    TSingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // False when another live process holds the name; true when this one now holds it and listens.
    bool Acquire();
    bool Held() const { return m_held; }

    static QString LockPath(const QString& folder, const QString& name);
    static QString ServerPath(const QString& folder, const QString& name);

signals:
    // One line sent by a client, without its line end.
    void MessageReceived(const QString& message);

private:
    void acceptConnection();
    QString m_folder;
    QString m_name;
    QLockFile m_lock;
    QLocalServer m_server;
    bool m_held = false;
};
