// The single-loop panel's line framing and field splitting, byte for byte.
#include <gtest/gtest.h>

#include "comms/YorvLine.h"

namespace {
using TState = TYorvLineReader::TState;

TState ReadAll(TYorvLineReader& reader, const QByteArray& bytes)
{
    for (const char c : bytes)
        reader.Feed(c);
    return reader.State();
}

TEST(YorvLine, FrameIsDollarChecksumPayloadReturn)
{
    EXPECT_EQ(FrameYorvLine(QStringLiteral("e")), QByteArray("$65e\r"));
    EXPECT_EQ(FrameYorvLine(QStringLiteral("u2")), QByteArray("$A7u2\r"));
    // A sum below 16 keeps its leading zero; the sum wraps at 256.
    EXPECT_EQ(FrameYorvLine(QStringLiteral("\u00e0!")), QByteArray("$01\xe0!\r"));
    EXPECT_EQ(FrameYorvLine(QStringLiteral("~~~")), QByteArray("$7A~~~\r"));
    // A control character in a text never reaches the line: the frame ends at its one return.
    EXPECT_EQ(FrameYorvLine(QStringLiteral("LDis\rable")), QByteArray("$20LDis able\r"));
    EXPECT_EQ(FrameYorvLine(QStringLiteral("LDis\r\nable\x01")), QByteArray("$40LDis able \r"));
}

TEST(YorvLine, ReceivedFramesAreCheckedCaseFree)
{
    const struct {
        const char* Bytes;
        TState Expected;
        const char* Payload;
    } cases[] = {
        {"$a7u2\r", TState::Line, "u2"},
        {"$A7u2\r", TState::Line, "u2"},
        {"$75u2\r", TState::Corrupt, ""},      // the sum of u2 is 0xA7
        {"$00\r", TState::Corrupt, ""},        // an empty payload is no line
        {"A7u2\r", TState::Corrupt, ""},       // no "$"
        {"$+7u2\r", TState::Corrupt, ""},      // not two hex digits
        {"\n$65e\r", TState::Line, "e"},       // line feeds are skipped
        {"$6\n5e\r\n", TState::Line, "e"},
        {"$65e", TState::Pending, ""},         // no carriage return yet
    };
    for (const auto& c : cases) {
        TYorvLineReader reader;
        EXPECT_EQ(ReadAll(reader, QByteArray(c.Bytes)), c.Expected) << c.Bytes;
        EXPECT_EQ(reader.Payload(), QString::fromLatin1(c.Payload)) << c.Bytes;
    }
}

TEST(YorvLine, ALineWithoutReturnFailsPastTheLimit)
{
    const QByteArray body = FrameYorvLine(QString(kYorvMaxLine - 3, u'x')).chopped(1);
    ASSERT_EQ(body.size(), kYorvMaxLine);
    TYorvLineReader full;
    EXPECT_EQ(ReadAll(full, body + "\r"), TState::Line);

    TYorvLineReader over;
    EXPECT_EQ(ReadAll(over, body + "x"), TState::Overlong);
    // The line stays failed: a return after it does not make a line of the first 128 characters.
    EXPECT_EQ(over.Feed('\r'), TState::Overlong);
    over.Reset();
    EXPECT_EQ(ReadAll(over, "$65e\r"), TState::Line);
}

TEST(YorvLine, NextFieldTakesUpToTheTildeOrTheWholeRest)
{
    const struct {
        const char* Rest;
        const char* Field;
        const char* Left;
    } cases[] = {
        {"12", "12", "12"},
        {"12~", "12", ""},
        {"12~34~x", "12", "34~x"},
        {"~5", "", "5"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        QString rest = QString::fromLatin1(c.Rest);
        QString field;
        EXPECT_TRUE(NextField(rest, field));
        EXPECT_EQ(field, QString::fromLatin1(c.Field)) << c.Rest;
        EXPECT_EQ(rest, QString::fromLatin1(c.Left)) << c.Rest;
    }
}
}  // namespace
