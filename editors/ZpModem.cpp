#include "editors/ZpModem.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/WNetNodeRec.h"
#include "platform/Dialogs.h"
#include "ui/ZpStoredText.h"

TfrmModem* frmModem = nullptr;

TfrmModem::TfrmModem(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmModem"));
    setWindowTitle(QStringLiteral("Modem Settings"));
    const TFrame frame = BuildFrame(QStringLiteral("Configure Modem Settings"));

    auto* group = Named(new QGroupBox(QStringLiteral("Site Phone Number"), this), "grpPhone");
    auto* inGroup = new QVBoxLayout(group);
    txtPhone = Named(new QLineEdit(group), "txtPhone");
    txtPhone->setMinimumWidth(220);
    // The panel record keeps this many characters: a longer number would be dialled cut short.
    txtPhone->setMaxLength(decltype(RNodeRec::SiteNumber)::Capacity);
    KeepStorable(txtPhone);
    inGroup->addWidget(txtPhone);
    frame.Body->addWidget(group);
    BuildButtons(frame, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmModem::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmModem::cmdOKClick()
{
    // A wrong character is the user's to mend: the number is neither emptied nor stored.
    if (!IsValidPhoneNumber(txtPhone->text())) {
        MessageDlg(kInvalidPhoneNumber, TMsgDlgType::mtWarning, mbOK, this);
        txtPhone->setFocus();
        txtPhone->selectAll();
        return;
    }
    done(mrOk);
}
