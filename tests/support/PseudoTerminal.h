#pragma once
// A pseudo-terminal pair: the program opens the slave device as its serial port, the panel
// emulator reads and writes the master. The slave is held open here as well, so that the program
// closing and reopening its port never tears the line down.
//
// The program is given the slave under a name of this pair's own, a link in a private folder,
// and the name goes with the line when it is hung up. Under /dev/pts a number is given again as
// soon as it is free, to any process on the machine: a program that tried to reopen a line hung up
// under it would otherwise open another test's line (and hold its lock, so that the other program
// failed to open its own port), where a device that is gone should not be found at all. The
// serial port's lock file is named after the link, so it never meets another process's either.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TPseudoTerminal {
public:
    TPseudoTerminal();
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    bool IsValid() const { return m_master >= 0; }
    int MasterFd() const { return m_master; }
    QString SlavePath() const { return m_path; }
    // Everything the program wrote that is waiting; empty when nothing is.
    QByteArray ReadAvailable();
    // Writes all of `bytes` to the program.
    bool Write(const QByteArray& bytes);
    // Hangs the line up: the program's port sees the device go away.
    void CloseLine();

private:
    int m_master = -1;
    int m_slave = -1;
    QTemporaryDir m_folder;  // holds the link to the slave
    QString m_path;
};
