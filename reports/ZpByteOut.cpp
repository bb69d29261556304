#include "reports/ZpByteOut.h"

#include <QIODevice>

TByteOut::TByteOut(QIODevice& out) : m_out(out), m_data(new char[size_t(kCapacity)]) {}

void TByteOut::Drain(const char* bytes, qsizetype size)
{
    // After a failed write nothing more goes to the device: the file is lost anyway.
    if (m_used > 0 && !m_failed && m_out.write(m_data.get(), m_used) != m_used)
        m_failed = true;
    m_used = 0;
    if (size >= kCapacity) {
        if (!m_failed && m_out.write(bytes, size) != size)
            m_failed = true;
        return;
    }
    if (size > 0) {
        std::memcpy(m_data.get(), bytes, size_t(size));
        m_used = size;
    }
}
