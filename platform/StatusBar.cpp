#include "platform/StatusBar.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

TStatusBar::TStatusBar(const QList<int>& widths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // A window narrower than the panels cuts the last ones off, as a bar of fixed panels does; the
    // bar never makes the window wider.
    setMinimumWidth(1);
    for (int i = 0; i < widths.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(widths.at(i));
        addWidget(panel);
        m_panels << panel;
    }
}

QString TStatusBar::PanelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index)->text() : QString();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    if (index >= 0 && index < m_panels.size())
        m_panels.at(index)->setText(text);
}

void TStatusBar::FitPanelToTexts(int index, const QStringList& texts)
{
    if (index < 0 || index >= m_panels.size())
        return;
    QLabel* panel = m_panels.at(index);
    const QFontMetrics metrics(panel->font());
    // The frame and the label's own margins on both sides, and a little air.
    const int chrome = 2 * (panel->frameWidth() + panel->margin()) + metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    int width = panel->width();
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text) + chrome);
    panel->setFixedWidth(width);
}

void TStatusBar::ClearPanel(int index)
{
    if (index >= 0 && index < m_panels.size())
        m_panels.at(index)->clear();
}
