/*
 * Builds the common frame of the dialogs derived from TMovableDialog and lets them be dragged by
 * the client area. A derived dialog calls BuildFrame, fills the Body layout and passes the same
 * frame to BuildButtons, which puts the button row below the body. The mouse handlers pass press,
 * move and release to m_drag, while done() decides whether an OK may close the window.
 */
#include "ui/ZpMovableDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "ui/ZpStoredText.h"

TMovableDialog::TMovableDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
}

// QDialog's accept() and reject() both end here, so the check covers the keyboard as well as the
// buttons. Cancel is never held back.
void TMovableDialog::done(int result)
{
    // A text a panel cannot store never leaves the form unseen: OK waits until the user mends it.
    if (result == mrOk && !StoredTextsFit(this))
        return;
    QDialog::done(result);
}

TMovableDialog::TFrame TMovableDialog::BuildFrame(const QString& heading, const char* headingName)
{
    TFrame frame;
    // Passing `this` installs the layout on the dialog. A widget takes one layout, so BuildFrame
    // is for one call per dialog.
    frame.Outer = new QVBoxLayout(this);
    frame.Outer->setContentsMargins(0, 0, 0, 8);
    if (!heading.isEmpty())
        frame.Heading = AddHeadingBand(frame.Outer, this, heading, headingName);
    frame.Body = new QVBoxLayout;
    frame.Body->setContentsMargins(10, 4, 10, 4);
    frame.Outer->addLayout(frame.Body, 1);
    return frame;
}

void TMovableDialog::BuildButtons(const TFrame& frame, QPushButton*& ok, QPushButton*& cancel, const QString& okText,
                                  const char* okName, const char* cancelName)
{
    ok = Named(new QPushButton(okText, this), okName);
    ok->setDefault(true);
    cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), cancelName);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    frame.Outer->addLayout(row);
}

void TMovableDialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

void TMovableDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag.Move(this, event))
        QDialog::mouseMoveEvent(event);
}

void TMovableDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}

QLabel* AddHeadingBand(QVBoxLayout* layout, QWidget* parent, const QString& text, const char* labelName)
{
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("pnlHeading"));
    // Without this a plain child widget would not paint its own Window colour, and the band would
    // not be white.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(white);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(10, 8, 10, 8);
    auto* heading = Named(new QLabel(text, band), labelName);
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is a quarter larger than the default: 8 points become 10.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    heading->setFont(bold);
    row->addWidget(heading, 1);
    layout->addWidget(band);
    return heading;
}
