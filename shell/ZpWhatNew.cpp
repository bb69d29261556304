/*
 * Shows the release notes in a small tool window and keeps the choice whether to show them again.
 * The check box is the inverse of FWhatsNew: it is loaded from the settings on each show and
 * written back in done, which every normal way of ending the dialog passes through. The settings
 * are held by reference and must outlive the dialog.
 */
#include "shell/ZpWhatNew.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "ui/ZpMainSettings.h"

TfrmWhatNew* frmWhatNew = nullptr;

TfrmWhatNew::TfrmWhatNew(TMainSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmWhatNew"));
    setWindowTitle(QStringLiteral("What's New for Pellorin"));
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resize(502, 585);
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QWidget(this);
    // A style sheet without a selector also reaches child widgets, which turns the text of both
    // heading labels white.
    heading->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #000080, stop:1 #1084d0); color: white;"));
    auto* headingLayout = new QVBoxLayout(heading);
    lblname_ver = new QLabel(QStringLiteral("Pellorin ") + gProgramVersion, heading);
    lblname_ver->setObjectName(QStringLiteral("lblname_ver"));
    QFont big = lblname_ver->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblname_ver->setFont(big);
    headingLayout->addWidget(lblname_ver);
    headingLayout->addWidget(new QLabel(QStringLiteral("What's New?"), heading));
    layout->addWidget(heading);
    auto* maker = new QLabel(QStringLiteral("Dorvant"), this);
    maker->setAutoFillBackground(true);
    maker->setStyleSheet(QStringLiteral("background: white;"));
    layout->addWidget(maker);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setPlainText(QStringLiteral("The following item has been added to this release:\n"
                                       "Note: Only supported on V6.41 panel firmware versions.\n"
                                       "\n"
                                       "Input delays increased from max 120 seconds to 180 seconds."));
    // The stretch of 1 gives the notes the spare height when the window grows.
    layout->addWidget(Memo1, 1);
    auto* bottom = new QHBoxLayout;
    chkDont = new QCheckBox(QStringLiteral("Dont Show This Again"), this);
    chkDont->setObjectName(QStringLiteral("chkDont"));
    bottom->addWidget(chkDont);
    bottom->addStretch();
    cmdok = new QPushButton(QStringLiteral("OK"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdok->setDefault(true);
    bottom->addWidget(cmdok);
    layout->addLayout(bottom);
    // Calls the overridden done, so the check box is saved before the dialog closes.
    connect(cmdok, &QPushButton::clicked, this, [this] { done(1); });
}

void TfrmWhatNew::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfrmWhatNew::FormShow()
{
    // With the focus on OK, the space bar closes the window instead of switching the check box.
    cmdok->setFocus();
    chkDont->setChecked(!m_settings.FWhatsNew);
}

void TfrmWhatNew::FormClose()
{
    m_settings.FWhatsNew = !chkDont->isChecked();
}

// QDialog's reject ends here too, so Escape and the close box save the choice just as OK does.
// Saving comes first, so code reacting to the dialog's end sees the new setting.
void TfrmWhatNew::done(int result)
{
    FormClose();
    QDialog::done(result);
}
