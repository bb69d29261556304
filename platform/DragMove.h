#pragma once
// Dragging a free spot of a window or panel moves it, as dragging a caption would.
#include <QPoint>

class QMouseEvent;
class QWidget;

class TDragMove {
public:
    // A left press on `widget` starts a drag; a press of another button does nothing.
    void Press(const QWidget* widget, const QMouseEvent* event);
    // Takes the widget along while the left button is held; true when it was moved.
    bool Move(QWidget* widget, const QMouseEvent* event) const;
    void Release() { m_dragging = false; }

private:
    // The mouse in the coordinates the widget's position is given in.
    static QPoint at(const QWidget* widget, const QMouseEvent* event);

    bool m_dragging = false;
    QPoint m_offset;
};
