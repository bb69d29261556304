#include "model/TextCodec.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kCodecName = "windows-1252";
}

QString FromWin1252(QByteArrayView bytes)
{
    // Most stored text is ASCII, which reads the same in this code as in Latin-1: only the rest
    // needs the converter.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // Opening the converter costs far more than converting a record's short string: a list
    // filled from thousands of records would spend most of its time here. A single-byte code
    // carries no state from one call to the next, so one decoder per thread serves them all.
    thread_local QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray ToWin1252(const QString& text)
{
    // ASCII is the same in this code: only the rest needs the converter, whose opening costs more
    // than a whole name's conversion.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    thread_local QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
    encoder.resetState();
    QByteArray out = encoder.encode(text);
    if (!encoder.hasError())
        return out;
    // Redo it a character at a time so that only the unmappable ones turn into '?'.
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder one(kCodecName);
        QByteArray b = one.encode(QStringView(text).mid(i, len));
        out += (one.hasError() || b.size() != 1) ? QByteArray("?") : b;
        i += len - 1;
    }
    return out;
}

namespace {
bool IsControl(char32_t c)
{
    // C0, DEL, C1, and the Unicode line and paragraph separators that a paste may bring.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

bool HasWin1252Byte(QStringView one)
{
    QStringEncoder encoder(kCodecName);
    const QByteArray b = encoder.encode(one);
    return !encoder.hasError() && b.size() == 1;
}
}  // namespace

QString StorableText(const QString& typed)
{
    QString text = typed.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!IsControl(c)) {
            out += text.at(i);
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        out += u' ';
    }
    return out;
}

QStringList CharsOutsideWin1252(const QString& text)
{
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, len);
        i += len - 1;
        if (one.at(0).unicode() < 0x80 || HasWin1252Byte(one))
            continue;
        if (!found.contains(one))
            found << one;
    }
    return found;
}

QString StoredText(const QString& text, int width)
{
    return FromWin1252(ToWin1252(text).left(width));
}

QString StoredNameKey(const QString& name, int width)
{
    return StoredText(name, width).toUpper();
}
