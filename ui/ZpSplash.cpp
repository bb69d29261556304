/*
 * Builds a frameless silver dialog covered by one picture label, with the version and date labels
 * laid over it. The constructor sets a drawn picture and placeholder texts; SetCustomPicture can
 * swap the picture, and each show centres the window and writes the current version and date. Left
 * clicks on the picture arrive through an event filter and end in the same handler as the Close
 * menu entry.
 */
#include "ui/ZpSplash.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

TfrmSplash* frmSplash = nullptr;

namespace {
constexpr int kDesignWidth = 478;
constexpr int kDesignHeight = 356;

// The built-in picture: the product's name on the window's silver.
QImage designPicture()
{
    QImage image(kDesignWidth, kDesignHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels; clearing them to transparent also lets the
    // window's silver show around the drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 0, 0), 3));
    p.drawRoundedRect(QRectF(12, 12, kDesignWidth - 24, kDesignHeight - 24), 10, 10);
    QFont title = p.font();
    title.setPointSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(128, 0, 0));
    p.drawText(QRect(0, 40, kDesignWidth, 80), Qt::AlignCenter, QStringLiteral("Pellorin"));
    return image;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}
}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(kDesignWidth, kDesignHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setCursor(Qt::BusyCursor);

    m_picture = designPicture();
    // Created before the text labels, since later siblings stack on top. It takes its size from
    // rect(), so the fixed size has to be set first.
    dxfSplash = makeLabel(this, "dxfSplash", QString(), rect());
    dxfSplash->setAlignment(Qt::AlignCenter);
    dxfSplash->setPixmap(QPixmap::fromImage(m_picture));
    // QLabel has no clicked signal, so eventFilter picks the clicks out of its mouse events.
    dxfSplash->installEventFilter(this);
    popmnuSplash = new QMenu(this);
    popmnuSplash->setObjectName(QStringLiteral("popmnuSplash"));
    popmnuClose = popmnuSplash->addAction(QStringLiteral("Close"));
    popmnuClose->setObjectName(QStringLiteral("popmnuClose"));
    connect(popmnuClose, &QAction::triggered, this, &TfrmSplash::dxfSplash1Click);
    dxfSplash->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dxfSplash, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popmnuSplash->popup(dxfSplash->mapToGlobal(at)); });

    lblVer = makeLabel(this, "lblVer", QStringLiteral("Vx.xx xx/xx/xx"), QRect(147, 324, 163, 33));
    lblVer->setAlignment(Qt::AlignCenter);
    // With no blur, the offset gives a crisp white copy one pixel right and down.
    auto* shadow = new QGraphicsDropShadowEffect(lblVer);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(0);
    shadow->setColor(Qt::white);
    lblVer->setGraphicsEffect(shadow);
    lblversion = makeLabel(this, "lblversion", QStringLiteral("Version 4.0"), QRect(274, 134, 181, 20));
    lbldate = makeLabel(this, "lbldate", QStringLiteral("01/01/01"), QRect(274, 153, 181, 20));
    for (QLabel* white : {lblversion, lbldate}) {
        white->setAutoFillBackground(true);
        QPalette wp = white->palette();
        wp.setColor(QPalette::Window, Qt::white);
        white->setPalette(wp);
    }
}

void TfrmSplash::SetCustomPicture(const QImage& picture)
{
    m_picture = picture;
    // A fixed size is both minimum and maximum, so it is set anew before rect() can give the label
    // the picture's size.
    setFixedSize(picture.size());
    dxfSplash->setGeometry(rect());
    // Transparent parts of the picture then show the label's own background fill.
    dxfSplash->setAutoFillBackground(true);
    dxfSplash->setPixmap(QPixmap::fromImage(picture));
    lblversion->hide();
    lbldate->hide();
}

void TfrmSplash::FormActivate()
{
    const QString version = QStringLiteral("V ") + gProgramVersion;
    lblVer->setText(version);
    lblversion->setText(version);
    lbldate->setText(gReleaseDate);
}

void TfrmSplash::dxfSplash1Click()
{
    // Only the modal preview closes on a click; the start-up splash stays until start-up ends.
    if (isModal())
        done(mrOk);
}

void TfrmSplash::showEvent(QShowEvent* event)
{
    // Centre minus centre gives the top left corner: on a 1920 x 1040 area at the origin, a 478 x
    // 356 window goes to 959 - 238 = 721, 519 - 177 = 342.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormActivate();
    QDialog::showEvent(event);
}

bool TfrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // The right button is left to the context menu. The release is still passed on to the base
    // class, not swallowed here.
    if (watched == dxfSplash && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        dxfSplash1Click();
    return QDialog::eventFilter(watched, event);
}
