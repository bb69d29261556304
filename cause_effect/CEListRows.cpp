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

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString LoopPointHeader()
{
    return QStringLiteral("Panel        |   Loop       |   Address  |   Zone");
}

QString LoopPointCaption(const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub, int zone)
{
    return QStringLiteral("    ") + TwoDigits(panel.NodeNumber) + QStringLiteral("  ") + QString(6, QLatin1Char(' '))
           + QStringLiteral("Loop ") + QString::number(DisplayedLoopNumber(panel, loop)) + QString(7, QLatin1Char(' '))
           + PointAddressText(device.Address, sub) + QString(11, QLatin1Char(' ')) + TwoDigits(zone);
}

QString ChannelNumberText(int moduleType, int number)
{
    if (moduleType == 2)
        return QString();
    if (moduleType == 3 && number >= 15)
        return TwoDigits(number - 14);
    return TwoDigits(number);
}

QString ModuleCaption(const RIOModuleRec& module)
{
    return QString::number(module.Address) + QStringLiteral(" - ") + module.Name.str();
}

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
        const int wanted = metrics.horizontalAdvance(text) + padding + (c == 0 ? checkBox : 0);
        if (header->sectionSize(c) < wanted)
            header->resizeSection(c, wanted);
    }
}
