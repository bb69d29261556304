#include "editors/ZpEditNet.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpStoredText.h"

TfrmEditSite* frmEditSite = nullptr;

namespace {
constexpr int kSiteNameWidth = 25;
constexpr int kNameBoxWidth = 230;
// What a line edit keeps beside its text inside its frame: its inner margins and the cursor.
constexpr int kTextInset = 8;
}  // namespace

TfrmEditSite::TfrmEditSite(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmEditSite"));
    setWindowTitle(QStringLiteral("Configure Site"));
    const TFrame frame = BuildFrame(QStringLiteral("Network Site Details"), "dxfLabel1");
    dxfLabel1 = frame.Heading;
    auto* form = new QFormLayout;
    txtName = Named(new QLineEdit(this), "txtName");
    txtName->setMaxLength(kSiteNameWidth);
    KeepStorable(txtName);
    txtName->setMinimumWidth(kNameBoxWidth);
    form->addRow(QStringLiteral("Site Name:"), txtName);
    frame.Body->addLayout(form);

    pnldial = Named(new QWidget(this), "pnldial");
    auto* dial = new QFormLayout(pnldial);
    dial->setContentsMargins(0, 0, 0, 0);
    cmbDialTimeout = Named(new QComboBox(pnldial), "cmbDialTimeout");
    // The entries are the stored choice 0 to 3, whatever a designer put in the list.
    cmbDialTimeout->addItems({QStringLiteral("60 Seconds"), QStringLiteral("2 Minute(s)"),
                              QStringLiteral("3 Minute(s)"), QStringLiteral("4 Minute(s)")});
    dial->addRow(QStringLiteral("Dial In Timeout:"), cmbDialTimeout);
    frame.Body->addWidget(pnldial);
    BuildButtons(frame, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmEditSite::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmEditSite::showEvent(QShowEvent* event)
{
    dxfLabel1->setText(GetProductMode() == 1 ? QStringLiteral("Site Details") : QStringLiteral("Network Site Details"));
    TMovableDialog::showEvent(event);
}

void TfrmEditSite::SetSiteName(const QString& name)
{
    // Cut to the box's width, the kept name would be lost on OK without a word.
    txtName->setMaxLength(std::max(kSiteNameWidth, int(name.size())));
    txtName->setText(name);
    const QMargins margins = txtName->textMargins();
    const int wanted = txtName->fontMetrics().horizontalAdvance(name) + margins.left() + margins.right() +
                       2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + kTextInset;
    txtName->setMinimumWidth(std::max(kNameBoxWidth, wanted));
    adjustSize();
}

void TfrmEditSite::cmdOKClick()
{
    done(txtName->text().isEmpty() ? mrCancel : mrOk);
}
