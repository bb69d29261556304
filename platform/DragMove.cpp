/*
 * Keeps the distance between mouse and widget corner, taken at the press, the same through every
 * move until the release.
 */
#include "platform/DragMove.h"

#include <QMouseEvent>
#include <QWidget>

QPoint TDragMove::at(const QWidget* widget, const QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    // pos() counts from the parent for a child and from the screen for a window.
    return widget->isWindow() || !widget->parentWidget() ? global : widget->parentWidget()->mapFromGlobal(global);
}

void TDragMove::Press(const QWidget* widget, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_offset = at(widget, event) - widget->pos();
}

bool TDragMove::Move(QWidget* widget, const QMouseEvent* event) const
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return false;
    widget->move(at(widget, event) - m_offset);
    return true;
}
