#include "platform/SingleInstance.h"

#include <QLocalSocket>

namespace {
// A message is one short line; a client that sends more is cut off.
constexpr qint64 kMaxMessage = 256;
}  // namespace

TSingleInstance::TSingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent), m_folder(folder), m_name(name), m_lock(LockPath(folder, name))
{
    // Only a lock whose process has died is stale; a long run must never lose its lock to age.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &TSingleInstance::acceptConnection);
}

TSingleInstance::~TSingleInstance()
{
    m_server.close();
    if (m_held)
        m_lock.unlock();
}

QString TSingleInstance::LockPath(const QString& folder, const QString& name)
{
    return folder + u'/' + name + QStringLiteral(".lock");
}

QString TSingleInstance::ServerPath(const QString& folder, const QString& name)
{
    return folder + u'/' + name + QStringLiteral(".socket");
}

bool TSingleInstance::Acquire()
{
    if (m_held)
        return true;
    if (m_folder.isEmpty() || !m_lock.tryLock(0))
        return false;
    m_held = true;
    // A socket left by a copy that died is ours to replace now that we hold the lock.
    const QString path = ServerPath(m_folder, m_name);
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(path);  // without it the window just cannot be raised from outside
    return true;
}

void TSingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine())
                emit MessageReceived(QString::fromUtf8(socket->readLine(kMaxMessage)).trimmed());
            if (socket->bytesAvailable() >= kMaxMessage)
                socket->abort();
            else if (socket->bytesAvailable() == 0)
                socket->disconnectFromServer();
        });
    }
}
