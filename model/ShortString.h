#pragma once
// A length-prefixed string of fixed capacity inside a record: one length byte, then N bytes.
#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QString>

#include "model/TextCodec.h"

template <int N>
struct ShortString {
    static_assert(N > 0 && N <= 255, "a short string holds 1 to 255 characters");
    static constexpr int Capacity = N;
    uint8_t Len;
    char Data[N];

    // A stored length above the capacity (a damaged file) is read as the capacity.
    int length() const { return Len > N ? N : Len; }
    QByteArray bytes() const { return QByteArray(Data, length()); }
    QString str() const { return FromWin1252(bytes()); }

    // Keeps the first N bytes; the bytes past the new length stay as they were.
    void setBytes(const QByteArray& b)
    {
        const int n = b.size() > N ? N : int(b.size());
        std::memcpy(Data, b.constData(), size_t(n));
        Len = uint8_t(n);
    }
    void set(const QString& s) { setBytes(ToWin1252(s)); }
    ShortString& operator=(const QString& s)
    {
        set(s);
        return *this;
    }
    bool isEmpty() const { return length() == 0; }
};
static_assert(sizeof(ShortString<40>) == 41);
