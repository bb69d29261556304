// The exports' XML bytes against the stream writer of Qt: the same calls give the same bytes, so
// the files the importers already take stay as they were.
#include <functional>

#include <QBuffer>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include "reports/ZpXmlBytes.h"

namespace {
struct TCase {
    const char* Name;
    std::function<void(QXmlStreamWriter&)> Qt;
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
        Case("declaration and type", BOTH(x.writeProcessingInstruction(u"xml", u"version= \"1.0\" encoding=\"utf-8\"");
                                          x.writeCharacters(u"\r\n");
                                          x.writeDTD(u"<!DOCTYPE Interface SYSTEM \"network.dtd\">");
                                          x.writeCharacters(u"\r\n"))),
        Case("nested elements with attributes",
             BOTH(x.writeStartElement(u"network"); x.writeCharacters(u"\r\n"); x.writeStartElement(u"node");
                  x.writeAttribute(u"id", u"12"); x.writeCharacters(u"\r\n  "); x.writeEndElement();
                  x.writeCharacters(u"\r\n"); x.writeEndElement())),
        Case("an element closed before any content", BOTH(x.writeStartElement(u"a"); x.writeEndElement();
                                                          x.writeStartElement(u"b"); x.writeAttribute(u"cs", u"0");
                                                          x.writeEndElement())),
        Case("empty text keeps the closing tag", BOTH(x.writeStartElement(u"v"); x.writeAttribute(u"cs", u"0");
                                                      x.writeCharacters(u""); x.writeEndElement())),
        Case("empty elements", BOTH(x.writeStartElement(u"r"); x.writeEmptyElement(u"zones");
                                    x.writeEmptyElement(u"text_msg"); x.writeAttribute(u"cs", u"0");
                                    x.writeCharacters(u"\r\n"); x.writeEmptyElement(u"gui"); x.writeEndElement())),
        Case("text, attribute and data escapes",
             [&awkward](auto& x) {
                 x.writeStartElement(u"t");
                 x.writeAttribute(u"name", awkward);
                 x.writeCharacters(awkward);
                 x.writeCDATA(awkward);
                 x.writeCDATA(u"]]>]]>");
                 x.writeEndElement();
             }),
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ByUs(c.Ours), ByQt(c.Qt)) << c.Name;
}
