#pragma once
// A modal window that moves when any free spot of it is dragged, with the white heading band of
// the editors and wizards.
#include <QDialog>

#include "platform/DragMove.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// A modal editor window that can be dragged by any free spot of its client area.
class TMovableDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMovableDialog(QWidget* parent = nullptr);
    // OK is refused while a box made storable (ui/ZpStoredText.h) holds a text a panel cannot store.
    void done(int result) override;

protected:
    // The dialog's column: the heading band (none for an empty heading), then `Body` for the
    // controls; BuildButtons adds the row of the two buttons under it.
    struct TFrame {
        QVBoxLayout* Outer = nullptr;
        QVBoxLayout* Body = nullptr;
        QLabel* Heading = nullptr;
    };
    TFrame BuildFrame(const QString& heading, const char* headingName = "lblHeading");
    void BuildButtons(const TFrame& frame, QPushButton*& ok, QPushButton*& cancel, const QString& okText = QStringLiteral("OK"),
                      const char* okName = "cmdOK", const char* cancelName = "cmdCancel");

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TDragMove m_drag;
};

// The white band at the top of a dialog with its bold heading; the heading's label.
QLabel* AddHeadingBand(QVBoxLayout* layout, QWidget* parent, const QString& text, const char* labelName);

template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
