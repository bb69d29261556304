#pragma once
// A small balloon tip window of our own: an optional icon, a bold title and a text, drawn in the
// given colours and shown at a point until its owner closes it.
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

class TBalloonTip : public QWidget {
    Q_OBJECT
public:
    enum Icon { None = 0, Info = 1, Warning = 2, Error = 3 };
    TBalloonTip(QWidget* control, int icon, const QString& title, const QString& text, const QColor& back,
                const QColor& fore);
    Icon icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Icon m_icon;
    QString m_title;
    QString m_text;
    QColor m_back;
    QColor m_fore;
};

// The tip is shown with its point at `pos` (global coordinates); the icon number is taken modulo 4.
// Returns nullptr when there is no control to hang it on. The caller closes the tip.
TBalloonTip* CreateBalloonTip(QWidget* control, int icon, const QString& title, const QString& text,
                              const QColor& back, const QColor& fore, const QPoint& pos);
