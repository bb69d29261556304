#include "model/RecordFile.h"

#include <QSaveFile>

bool TRecordFile::Create(const QString& path, int recordSize)
{
    Close();
    m_path = path;
    m_recordSize = recordSize;
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool TRecordFile::Open(const QString& path, int recordSize)
{
    Close();
    m_path = path;
    m_recordSize = recordSize;
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
}

void TRecordFile::Close()
{
    if (m_file.isOpen())
        m_file.close();
}

qint64 TRecordFile::Count() const
{
    if (!m_file.isOpen() || m_recordSize <= 0)
        return 0;
    return m_file.size() / m_recordSize;
}

bool TRecordFile::Read(qint64 n, void* buffer)
{
    if (n < 0 || n >= Count() || !m_file.seek(n * m_recordSize))
        return false;
    return m_file.read(static_cast<char*>(buffer), m_recordSize) == m_recordSize;
}

bool TRecordFile::Write(qint64 n, const void* buffer)
{
    if (!m_file.isOpen() || n < 0 || !m_file.seek(n * m_recordSize))
        return false;
    return m_file.write(static_cast<const char*>(buffer), m_recordSize) == m_recordSize;
}

bool TRecordFile::ReadRecords(qint64 records, void* buffer)
{
    if (records < 0 || records > Count() || !m_file.seek(0))
        return false;
    const qint64 bytes = records * m_recordSize;
    return m_file.read(static_cast<char*>(buffer), bytes) == bytes;
}

bool ReplaceFileContents(const QString& path, const char* data, qint64 size)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (size > 0 && out.write(data, size) != size) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool ReplaceFileContents(const QString& path, const QByteArray& data)
{
    return ReplaceFileContents(path, data.constData(), data.size());
}

bool UpgradeRecordFile(const QString& path, int oldSize, int newSize, const RecordConverter& convert)
{
    if (oldSize <= 0 || newSize <= 0)
        return false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray old = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();

    const qint64 count = old.size() / oldSize;
    QByteArray fresh(count * newSize, '\0');
    for (qint64 i = 0; i < count; ++i)
        convert(old.constData() + i * oldSize, fresh.data() + i * newSize, int(i));
    return ReplaceFileContents(path, fresh);
}
