// The exports' XML bytes against the stream writer of Qt: the same calls give the same bytes, so
// the files the importers already take stay as they were.
#include <functional>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include "reports/ZpXmlBytes.h"

namespace {
// The two functions may be one generic lambda or two different call sequences, as long as both
// describe the same content.
struct TCase {
    const char* Name;
    std::function<void(QXmlStreamWriter&)> Theirs;
    std::function<void(TXmlBytes&)> Ours;
};

// Both writers run the same calls through this.
#define BOTH(calls) [](auto& x) { calls; }

// Turns one generic lambda into both function types, so its body is compiled once for each writer
// and a call that TXmlBytes lacks fails the build. The BOTH macro captures nothing, so a case that
// needs a local variable writes its lambda out.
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
    // With formatting off the writer adds no line breaks or indents, so the whitespace in the
    // result is what the case wrote itself.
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
    // The writer holds text in a buffer of its own, so Finish has to run before the bytes are
    // taken.
    x.Finish();
    return bytes;
}
}  // namespace

TEST(XmlBytes, TheSameCallsGiveTheStreamWritersBytes)
{
    // Holds the markup characters, both quotes, characters of two, three and four UTF-8 bytes, the
    // sequence that ends a CDATA section, and a carriage return, line feed and tab.
    const QString awkward = QString::fromUtf8("a<b>&\"c' \u00e9\u20ac\U0001F600 ]]> x\r\n\ty");
    // Two cases differ by a single call: an element ended right after its start comes out
    // self-closed, while writing even an empty text first closes the start tag, so a separate
    // closing tag follows.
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
                 // The same string passes through three rules: an attribute turns line breaks and
                 // tabs into character references, text leaves them as they are, and CDATA escapes
                 // nothing.
                 x.writeStartElement(QStringLiteral("t"));
                 x.writeAttribute(QStringLiteral("name"), awkward);
                 x.writeCharacters(awkward);
                 x.writeCDATA(awkward);
                 // A section can't contain its own end mark, so the data has to be split over
                 // several sections; two marks in a row test a split directly after another.
                 x.writeCDATA(QStringLiteral("]]>]]>"));
                 x.writeEndElement();
             }),
    };
    // The same content given to our writer as bytes (ASCII names, UTF-8 text, ready markup), and
    // text longer than the writer's buffer, which must reach the device whole and in order.
    const QString longText = QString(70000, u'x') + awkward + QString(300000, u'y') + awkward;
    const QByteArray awkward8 = awkward.toUtf8(), long8 = longText.toUtf8();
    // The views own nothing: they point into awkward8 and long8, which must live until the cases
    // have run below.
    const std::string_view awkwardBytes(awkward8.constData(), size_t(awkward8.size()));
    const std::string_view longBytes(long8.constData(), size_t(long8.size()));
    const std::vector<TCase> asBytes = {
        {"names, values and text as bytes",
         [&](QXmlStreamWriter& x) {
             x.writeStartElement(QStringLiteral("t"));
             x.writeAttribute(QStringLiteral("name"), awkward);
             x.writeEmptyElement(QStringLiteral("e"));
             x.writeAttribute(QStringLiteral("cs"), QStringLiteral("12"));
             x.writeCharacters(QStringLiteral("\r\n  "));
             x.writeStartElement(QStringLiteral("v"));
             x.writeAttribute(QStringLiteral("cs"), QStringLiteral("3"));
             x.writeCharacters(QStringLiteral("21"));
             x.writeEndElement();
             x.writeCharacters(awkward);
             x.writeCDATA(awkward);
             x.writeEndElement();
         },
         [&](TXmlBytes& x) {
             x.writeStartElement("t");
             x.writeAttribute("name", awkwardBytes);
             x.writeEmptyElement("e");
             x.writeAttribute("cs", "12");
             x.writeCharacters("\r\n  ");
             // Ready markup goes out unescaped and stands for the four Qt calls that write the
             // element v. It opens and closes v itself, so the writer's own open element is still
             // t.
             x.Markup("<v cs=\"3\">21</v>");
             x.writeCharacters(awkwardBytes);
             x.writeCDATA(awkwardBytes);
             x.writeEndElement();
         }},
        {"text longer than the buffer",
         [&](QXmlStreamWriter& x) {
             x.writeStartElement(QStringLiteral("big"));
             x.writeCharacters(longText);
             x.writeCDATA(longText);
             // Comes after content, when the start tag is already closed; both writers have to
             // treat such a late attribute alike.
             x.writeAttribute(QStringLiteral("late"), QStringLiteral("ignored"));
             x.writeEndElement();
         },
         [&](TXmlBytes& x) {
             x.writeStartElement("big");
             x.writeCharacters(longBytes);
             // Passed as a QString, unlike the text before it, so both kinds of argument are tried
             // with a long text.
             x.writeCDATA(longText);
             x.writeAttribute("late", "ignored");
             x.writeEndElement();
         }},
    };
    for (const TCase& c : asBytes) {
        // Size and equality are checked apart, so a failure prints two numbers and the case name
        // instead of hundreds of thousands of characters.
        const QByteArray ours = ByUs(c.Ours), theirs = ByQt(c.Theirs);
        EXPECT_EQ(ours.size(), theirs.size()) << c.Name;
        EXPECT_TRUE(ours == theirs) << c.Name;
    }
    for (const TCase& c : cases)
        EXPECT_EQ(ByUs(c.Ours), ByQt(c.Theirs)) << c.Name;
}
