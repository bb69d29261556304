/*
 * A small fixed-size window with a heading, a status line and a Cancel button that stays hidden
 * unless asked for. ShowNow sets the texts and paints at once; ShowCancel stores a callback and
 * reveals the button. Hiding the window drops both, so ShowCancel has to be called again for each
 * showing that can be cancelled.
 */
#include "ui/ZpLoad.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ApplicationObject.h"

TfrmLoad* frmLoad = nullptr;

TfrmLoad::TfrmLoad(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLoad"));
    setWindowTitle(QStringLiteral("Pellorin"));
    setFixedSize(440, 76);
    setCursor(Qt::BusyCursor);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfrmLoad { background: white; }"));

    lblload = new QLabel(this);
    lblload->setObjectName(QStringLiteral("lblload"));
    lblload->setFont(QFont(QString(), 12, QFont::Bold));
    auto* shadow = new QGraphicsDropShadowEffect(lblload);
    shadow->setOffset(1, 1);
    // Without blur the shadow is a sharp grey copy one pixel right and down.
    shadow->setBlurRadius(0);
    shadow->setColor(Qt::gray);
    lblload->setGraphicsEffect(shadow);
    lbl = new QLabel(QStringLiteral("Loading..."), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblload);
    texts->addWidget(lbl);
    auto* product = new QLabel(ApplicationTitle(), this);
    product->setObjectName(QStringLiteral("imgProduct"));
    product->setStyleSheet(QStringLiteral("color: navy; font-style: italic;"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The button would otherwise inherit the dialog's busy cursor.
    cmdCancel->setCursor(Qt::ArrowCursor);
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel();
    });
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addWidget(product);
    layout->addWidget(cmdCancel);
}

void TfrmLoad::ShowCancel(std::function<void()> cancel)
{
    m_cancel = std::move(cancel);
    cmdCancel->show();
}

void TfrmLoad::hideEvent(QHideEvent* event)
{
    // A later showing must not offer the Cancel of an earlier one, and clearing the callback
    // releases whatever it captured.
    cmdCancel->hide();
    m_cancel = nullptr;
    QDialog::hideEvent(event);
}

void TfrmLoad::ShowNow(const QString& heading, const QString& status)
{
    lblload->setText(heading);
    lbl->setText(status);
    show();
    // Made at start-up, it would stay under every window opened since, as the one the user waits on.
    raise();
    // repaint() draws before returning, whereas update() would wait for the event loop, which a
    // busy caller may not reach soon.
    repaint();
}
