/*
 * Gives the table tests a way to check records without going through the table classes. Fields are
 * read and written by byte offset and width, so a test can build the expected bytes itself and
 * compare them with a file. Whole files are read and written in one call, and the base fixture
 * supplies a fresh folder for them.
 */
#pragma once
// Helpers shared by the cause-and-effect table tests: raw access to record bytes at the offsets
// the layouts give, and whole-file reads.
#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ce_test {

// Slot widths as the layouts name them.
enum class W : char { I16 = 'h', U16 = 'w', I32 = 'i', I64 = 'l', F64 = 'd', U8 = 'b' };

// The default branch covers the two 8-byte widths, I64 and F64.
inline int WidthBytes(W w)
{
    switch (w) {
    case W::U8:
        return 1;
    case W::I16:
    case W::U16:
        return 2;
    case W::I32:
        return 4;
    default:
        return 8;
    }
}

// Reads a field of width w at byte offset `at` of a record; doubles come back truncated.
inline int64_t ReadAt(const void* rec, int at, W w)
{
    // Fields are copied out with memcpy because records are packed: offsets such as 43 or 10099
    // are not aligned for the types stored there.
    const char* p = static_cast<const char*>(rec) + at;
    switch (w) {
    case W::U8:
        // The cast keeps 0xFF as 255; a plain char may be signed and would give -1.
        return uint8_t(*p);
    case W::I16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case W::U16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case W::I32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case W::I64: {
        int64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case W::F64: {
        double v;
        std::memcpy(&v, p, 8);
        return int64_t(v);
    }
    }
    return 0;
}

inline double ReadDoubleAt(const void* rec, int at)
{
    double v;
    std::memcpy(&v, static_cast<const char*>(rec) + at, 8);
    return v;
}

inline void WriteAt(void* rec, int at, W w, int64_t value)
{
    char* p = static_cast<char*>(rec) + at;
    switch (w) {
    case W::U8:
        *p = char(value);
        break;
    case W::I16:
    case W::U16: {
        // Signed and unsigned words share this branch because their low 16 bits are the same:
        // 33268 is stored as the bytes of -32268.
        const int16_t v = int16_t(value);
        std::memcpy(p, &v, 2);
        break;
    }
    case W::I32: {
        const int32_t v = int32_t(value);
        std::memcpy(p, &v, 4);
        break;
    }
    case W::I64:
        std::memcpy(p, &value, 8);
        break;
    case W::F64: {
        const double v = double(value);
        std::memcpy(p, &v, 8);
        break;
    }
    }
}

inline void WriteDoubleAt(void* rec, int at, double v)
{
    std::memcpy(static_cast<char*>(rec) + at, &v, 8);
}

inline QByteArray BytesOf(const QString& file)
{
    // A file that cannot be opened gives the same empty array as a file of length 0.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The folder is removed with the fixture. Tables held by a derived fixture are destroyed before
// it, as base members go last.
class CEFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace ce_test
