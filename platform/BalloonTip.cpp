/*
 * Shows a frameless balloon whose arrow points up at a given spot. The constructor measures title
 * and text and fixes the window's size; painting then lays the same pieces out with the same
 * margins, so a change to one must be matched in the other. A mouse press closes the balloon as
 * its owner can, and closing deletes it.
 */
#include "platform/BalloonTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
constexpr int kMargin = 8;
constexpr int kArrow = 10;
constexpr int kIconSize = 16;
constexpr int kMaxTextWidth = 320;
}  // namespace

// The second modulo brings negative numbers into range: -1 gives (-1 + 4) % 4 = 3, Error, while 5
// gives 1, Info.
TBalloonTip::TBalloonTip(QWidget* control, int icon, const QString& title, const QString& text, const QColor& back,
                         const QColor& fore)
    : QWidget(control, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_icon(Icon(((icon % 4) + 4) % 4)),
      m_title(title),
      m_text(text),
      m_back(back),
      m_fore(fore)
{
    setObjectName(QStringLiteral("BalloonTip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont bold = font();
    bold.setBold(true);
    const QRect titleRect = QFontMetrics(bold).boundingRect(m_title);
    const QRect textRect = fontMetrics().boundingRect(QRect(0, 0, kMaxTextWidth, 10000), Qt::TextWordWrap, m_text);
    const int head = std::max(m_icon == None ? 0 : kIconSize, titleRect.height());
    // Only the text wraps at kMaxTextWidth; a longer title widens the balloon.
    const int width = std::max((m_icon == None ? 0 : kIconSize + kMargin) + titleRect.width(), textRect.width());
    // Three margins stack up: above the heading, below it and under the text. A heading of 16 and
    // a text of 30 give 16 + 30 + 24 + 10 = 80.
    resize(width + 2 * kMargin, head + textRect.height() + 3 * kMargin + kArrow);
}

void TBalloonTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel centres the outline on pixels, which keeps it sharp under antialiasing.
    const QRectF body(0.5, kArrow + 0.5, width() - 1.0, height() - kArrow - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPolygonF arrow;
    // The base at y = 11 dips into the body, which starts at 10.5, so that simplified() can merge
    // both into one outline.
    arrow << QPointF(kMargin * 2, kArrow + 1) << QPointF(kMargin * 2, 0) << QPointF(kMargin * 2 + kArrow, kArrow + 1);
    path.addPolygon(arrow);
    path = path.simplified();
    p.setPen(m_fore);
    p.setBrush(m_back);
    p.drawPath(path);

    int x = kMargin;
    const int top = kArrow + kMargin;
    // Indexed by Icon; the first entry only fills the place of None.
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_CustomBase, QStyle::SP_MessageBoxInformation,
                                                   QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    if (m_icon != None) {
        p.drawPixmap(x, top, style()->standardIcon(icons[m_icon]).pixmap(kIconSize, kIconSize));
        x += kIconSize + kMargin;
    }
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const int titleHeight = QFontMetrics(bold).height();
    p.drawText(QRect(x, top, width() - x - kMargin, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setFont(font());
    const int textTop = top + std::max(m_icon == None ? 0 : kIconSize, titleHeight) + kMargin;
    p.drawText(QRect(kMargin, textTop, width() - 2 * kMargin, height() - textTop - kMargin), Qt::TextWordWrap, m_text);
}

void TBalloonTip::mousePressEvent(QMouseEvent*)
{
    close();
}

TBalloonTip* CreateBalloonTip(QWidget* control, int icon, const QString& title, const QString& text,
                              const QColor& back, const QColor& fore, const QPoint& pos)
{
    if (!control)
        return nullptr;
    auto* tip = new TBalloonTip(control, icon, title, text, back, fore);
    // The arrow's tip sits at the given point.
    tip->move(pos - QPoint(kMargin * 2, 0));
    tip->show();
    tip->raise();
    return tip;
}
