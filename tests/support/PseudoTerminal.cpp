#include "tests/support/PseudoTerminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>

TPseudoTerminal::TPseudoTerminal()
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    termios tio{};
    if (tcgetattr(m_slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(m_slave, TCSANOW, &tio);
    }
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_path = QString::fromLocal8Bit(name);
    const QString link = m_folder.filePath(QStringLiteral("line"));
    if (m_folder.isValid() && QFile::link(m_path, link))
        m_path = link;
}

TPseudoTerminal::~TPseudoTerminal()
{
    CloseLine();
    if (m_slave >= 0)
        ::close(m_slave);
}

QByteArray TPseudoTerminal::ReadAvailable()
{
    QByteArray out;
    if (m_master < 0)
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    return out;
}

bool TPseudoTerminal::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else {
            return false;
        }
    }
    return done == bytes.size();
}

void TPseudoTerminal::CloseLine()
{
    if (m_folder.isValid())
        QFile::remove(m_folder.filePath(QStringLiteral("line")));
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    // The held slave would keep the line up; let it go too so the program sees the hang-up.
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}
