#include "editors/ZpEditNet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpStoredText.h"

TfrmEditSite* frmEditSite = nullptr;

TfrmEditSite::TfrmEditSite(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmEditSite"));
    setWindowTitle(QStringLiteral("Configure Site"));
    const TFrame frame = BuildFrame(QStringLiteral("Network Site Details"), "dxfLabel1");
    dxfLabel1 = frame.Heading;
    auto* form = new QFormLayout;
    txtName = Named(new QLineEdit(this), "txtName");
    txtName->setMaxLength(25);
    KeepStorable(txtName);
    txtName->setMinimumWidth(230);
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

void TfrmEditSite::cmdOKClick()
{
    done(txtName->text().isEmpty() ? mrCancel : mrOk);
}
