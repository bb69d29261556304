/*
 * Shows a message line and a progress bar in a small fixed-size window that callers drive from
 * inside their own work. SetRange comes first, since it sets the limits and puts the bar at its
 * start; SetPosition and StepIt then move the bar and hold it within those limits.
 */
#include "ui/ZpProg.h"

#include <algorithm>

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setFixedSize(440, 74);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfrmProgress { background: white; }"));

    lblMsg = new QLabel(QStringLiteral("Loading... Please Wait"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));
    pgbProgress = new QProgressBar(this);
    pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    pgbProgress->setRange(0, 100);
    pgbProgress->setValue(0);
    pgbProgress->setTextVisible(true);
    pgbProgress->setStyleSheet(QStringLiteral(
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 navy, stop:1 white); }"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(pgbProgress);
}

void TfrmProgress::SetMessage(const QString& text)
{
    lblMsg->setText(text);
    repaint();
}

void TfrmProgress::SetRange(int max, int min)
{
    if (max == 0)
        return;
    if (max == min)
        max = min + 1;
    if (max < pgbProgress->minimum())
        return;
    // The maximum goes in before Min is tested: on a bar of 0 to 100, Max 50 with Min 60 leaves it
    // at 0 to 50.
    pgbProgress->setMaximum(max);
    if (min > pgbProgress->maximum())
        return;
    pgbProgress->setMinimum(min);
    pgbProgress->setValue(min);
}

void TfrmProgress::SetPosition(int position)
{
    // QProgressBar ignores a value outside its range, so without the clamp an overshoot would
    // leave the bar where it stood.
    pgbProgress->setValue(std::clamp(position, pgbProgress->minimum(), pgbProgress->maximum()));
    pgbProgress->repaint();
}

void TfrmProgress::StepIt()
{
    pgbProgress->setValue(std::min(pgbProgress->value() + 1, pgbProgress->maximum()));
}
