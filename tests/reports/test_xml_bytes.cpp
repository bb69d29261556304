// The exports' XML bytes against the stream writer of Qt: the same calls give the same bytes, so
// the files the importers already take stay as they were.
#include <functional>
#include <vector>

#include <QBuffer>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include "reports/ZpXmlBytes.h"

namespace {
struct TCase {
    const char* Name;
    std::function<void(QXmlStreamWriter&)> Theirs;
    std::function<void(TXmlBytes&)> Ours;
};

// Both writers run the same calls through this.
#define BOTH(calls) [](auto& x) { calls; }

template <typename Calls>
TCase Case(const char* name, Calls calls)
{
    return {name, calls, calls};
}

QByteArray ByQt(const std::function<void(QXmlStreamWriter&)>& calls)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter x(&buffer);
    x.setAutoFormatting(false);
    calls(x);
    return bytes;
}

QByteArray ByUs(const std::function<void(TXmlBytes&)>& calls)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TXmlBytes x(buffer);
    calls(x);
    x.Finish();
    return bytes;
}
}  // namespace

TEST(XmlBytes, TheSameCallsGiveTheStreamWritersBytes)
{
    const QString awkward = QString::fromUtf8("a<b>&\"c' \u00e9\u20ac\U0001F600 ]]> x\r\n\ty");
    const std::vector<TCase> cases = {
        Case("declaration and type",
             BOTH(x.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version= \"1.0\" encoding=\"utf-8\""));
                  x.writeCharacters(QStringLiteral("\r\n"));
                  x.writeDTD(QStringLiteral("<!DOCTYPE Interface SYSTEM \"network.dtd\">"));
                  x.writeCharacters(QStringLiteral("\r\n")))),
        Case("nested elements with attributes",
             BOTH(x.writeStartElement(QStringLiteral("network")); x.writeCharacters(QStringLiteral("\r\n"));
                  x.writeStartElement(QStringLiteral("node")); x.writeAttribute(QStringLiteral("id"), QStringLiteral("12"));
                  x.writeCharacters(QStringLiteral("\r\n  ")); x.writeEndElement();
                  x.writeCharacters(QStringLiteral("\r\n")); x.writeEndElement())),
        Case("an element closed before any content",
             BOTH(x.writeStartElement(QStringLiteral("a")); x.writeEndElement(); x.writeStartElement(QStringLiteral("b"));
                  x.writeAttribute(QStringLiteral("cs"), QStringLiteral("0")); x.writeEndElement())),
        Case("empty text keeps the closing tag",
             BOTH(x.writeStartElement(QStringLiteral("v")); x.writeAttribute(QStringLiteral("cs"), QStringLiteral("0"));
                  x.writeCharacters(QStringLiteral("")); x.writeEndElement())),
        Case("empty elements",
             BOTH(x.writeStartElement(QStringLiteral("r")); x.writeEmptyElement(QStringLiteral("zones"));
                  x.writeEmptyElement(QStringLiteral("text_msg")); x.writeAttribute(QStringLiteral("cs"), QStringLiteral("0"));
                  x.writeCharacters(QStringLiteral("\r\n")); x.writeEmptyElement(QStringLiteral("gui"));
                  x.writeEndElement())),
        Case("text, attribute and data escapes",
             [&awkward](auto& x) {
                 x.writeStartElement(QStringLiteral("t"));
                 x.writeAttribute(QStringLiteral("name"), awkward);
                 x.writeCharacters(awkward);
                 x.writeCDATA(awkward);
                 x.writeCDATA(QStringLiteral("]]>]]>"));
                 x.writeEndElement();
             }),
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ByUs(c.Ours), ByQt(c.Theirs)) << c.Name;
}
