#pragma once
// A folder that takes no new file, for as long as the object lives: its mode allows reading and
// searching only, so a file can be neither made nor renamed into it, while the files it holds stay
// readable and writable in place. Root passes over a folder's mode: a test that holds the capability
// that lets it gives it up, in the thread that makes the object, meanwhile, so the folder refuses
// root as it refuses any user. Refuses() tells whether the folder really does.
#include <cerrno>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        struct stat st {};
        if (::stat(m_folder.constData(), &st) != 0 || ::chmod(m_folder.constData(), 0500) != 0)
            return;
        m_mode = st.st_mode & 07777;
        m_changed = true;
        m_overrideDropped = setOverride(false);
        const QByteArray probe = m_folder + "/.read-only-probe";
        const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
        }
        m_refuses = fd < 0 && errno == EACCES;
    }
    ~TReadOnlyFolder()
    {
        if (m_overrideDropped)
            setOverride(true);
        if (m_changed)
            ::chmod(m_folder.constData(), m_mode);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    bool Refuses() const { return m_refuses; }

private:
    // Raises or lowers the override of file modes in this thread's effective capabilities.
    static bool setOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const __u32 bit = CAP_TO_MASK(CAP_DAC_OVERRIDE);
        __u32& effective = data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective;
        if (((effective & bit) != 0) == on)
            return false;
        effective = on ? effective | bit : effective & ~bit;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    QByteArray m_folder;
    mode_t m_mode = 0;
    bool m_changed = false;
    bool m_overrideDropped = false;
    bool m_refuses = false;
};
