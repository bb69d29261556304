/*
 * Composes the texts of list rows from panel, loop, device and module records, and widens columns
 * to their headers. A loop point's four values share one column, so fixed runs of spaces in the
 * caption stand in for column borders; a change to the header's spacing needs the same change in
 * the caption.
 */
#include "cause_effect/CEListRows.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include "cause_effect/CEPanelWalk.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"

namespace {

// Pads but never cuts: 7 gives "07", 123 stays "123".
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Appends n with leading zeros to `width` digits, as "%0*d" writes it. The lists hold tens of
// thousands of these captions: a format string parsed per number showed in the fill's time.
void AppendZeroPadded(QString& out, int n, int width)
{
    // The digit loop below works only from zero up, since the remainder of a negative number is
    // negative.
    if (n < 0) {
        out += QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        return;
    }
    char16_t digits[12];
    int count = 0;
    // Digits come out last first and are appended in reverse. With n = 5 and width 3, one digit is
    // stored, two zeros go before it, and the text is "005". Testing at the end lets 0 still give
    // a digit.
    do {
        digits[count++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = count; i < width; ++i)
        out += QLatin1Char('0');
    while (count > 0)
        out += QChar(digits[--count]);
}

}  // namespace

QString LoopPointHeader()
{
    return QStringLiteral("Panel        |   Loop       |   Address  |   Zone");
}

QString LoopPointCaption(const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub, int zone)
{
    QString caption;
    // With a one-digit loop number and no value wider than its padding the caption is 46
    // characters, so it normally grows without reallocating.
    caption.reserve(48);
    caption += QLatin1String("    ");
    AppendZeroPadded(caption, panel.NodeNumber, 2);
    caption += QLatin1String("        Loop ");
    // The loop number is not padded: from 10 on, the address and zone move one place right.
    caption += QString::number(DisplayedLoopNumber(panel, loop));
    caption += QLatin1String("       ");
    AppendZeroPadded(caption, device.Address, 3);  // the address as PointAddressText writes it
    caption += QLatin1Char('.');
    AppendZeroPadded(caption, sub, 2);
    caption += QLatin1String("           ");
    AppendZeroPadded(caption, zone, 2);
    return caption;
}

QString ChannelNumberText(int moduleType, int number)
{
    if (moduleType == 2)
        return QString();
    // Numbers restart at 15, so 14 reads "14" and 16 reads "02".
    if (moduleType == 3 && number >= 15)
        return TwoDigits(number - 14);
    return TwoDigits(number);
}

QString ModuleCaption(const RIOModuleRec& module)
{
    return QString::number(module.Address) + QStringLiteral(" - ") + module.Name.str();
}

// In product mode 1 a type outside the name table gives an empty text. In other modes the name
// depends on the current panel, so the caller has to position the panel table first.
QString LocalIOItemName(TNetwork& net, int lioType)
{
    if (GetProductMode() == 1)
        return lioType >= 0 && size_t(lioType) < LocalOutputNames.size() ? QString::fromLatin1(LocalOutputNames[size_t(lioType)])
                                                                         : QString();
    return GetLocalIOName(lioType, net.FNodes->IsVariantPanel());
}

void FitColumnsToHeaders(QTreeWidget* list)
{
    QHeaderView* header = list->header();
    const QFontMetrics metrics(header->font());
    const int padding = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    const int checkBox = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString text = list->headerItem()->text(c);
        // With a 60 pixel text, a header margin of 4 and a 16 pixel indicator, a column needs 60 +
        // 16 = 76, the first 24 more, 100. Wider columns are left as they are.
        const int wanted = metrics.horizontalAdvance(text) + padding + (c == 0 ? checkBox : 0);
        if (header->sectionSize(c) < wanted)
            header->resizeSection(c, wanted);
    }
}
