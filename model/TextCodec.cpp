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
