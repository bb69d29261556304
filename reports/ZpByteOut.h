#pragma once
// The bytes of an export, gathered in a buffer of fixed size and handed to the device a buffer at a
// time: the exports make millions of small pieces, and a growing array or a device write apiece
// cost more than making them.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include <QtGlobal>

class QIODevice;

// A whole number's decimal digits, made on the stack.
class TDigits {
public:
    explicit TDigits(int64_t value) : m_size(size_t(std::to_chars(m_text, m_text + sizeof m_text, value).ptr - m_text)) {}
    operator std::string_view() const { return {m_text, m_size}; }
    std::string_view View() const { return *this; }

private:
    char m_text[24];
    size_t m_size;
};

class TByteOut {
public:
    explicit TByteOut(QIODevice& out);

    void Put(const char* bytes, qsizetype size)
    {
        if (m_used + size > kCapacity) {
            Drain(bytes, size);
            return;
        }
        char* to = m_data.get() + m_used;
        // Most pieces are a few digits or a line end: copied here rather than through a call.
        if (size <= kShort) {
            for (qsizetype i = 0; i < size; ++i)
                to[i] = bytes[i];
        } else {
            std::memcpy(to, bytes, size_t(size));
        }
        m_used += size;
    }
    void Put(std::string_view bytes) { Put(bytes.data(), qsizetype(bytes.size())); }
    void Put(char c)
    {
        if (m_used == kCapacity)
            Drain(nullptr, 0);
        m_data[size_t(m_used++)] = c;
    }
    // Room for `size` bytes after what is held, written in place; `Taken` then says where they end.
    char* Room(qsizetype size)
    {
        Q_ASSERT(size <= kCapacity);
        if (m_used + size > kCapacity)
            Drain(nullptr, 0);
        return m_data.get() + m_used;
    }
    void Taken(const char* end) { m_used = end - m_data.get(); }
    // Hands on what is still held; false when a write to the device failed, now or before.
    bool Finish()
    {
        Drain(nullptr, 0);
        return !m_failed;
    }
    bool Failed() const { return m_failed; }

private:
    static constexpr qsizetype kCapacity = qsizetype(1) << 18;
    static constexpr qsizetype kShort = 16;

    void Drain(const char* bytes, qsizetype size);

    QIODevice& m_out;
    std::unique_ptr<char[]> m_data;
    qsizetype m_used = 0;
    bool m_failed = false;
};
