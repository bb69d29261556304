/*
 * Builds a dialog of radio groups and turns the chosen entry into a protocol letter. Only the
 * first group starts visible; the others are created hidden and without entries. Each show sets
 * the groups to index 0 before the base class handles it, so a choice has to be read before the
 * next show.
 */
#include "editors/ZPSelPro.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "platform/RadioGroup.h"

TfrmSelectProtocol* frmSelectProtocol = nullptr;

TfrmSelectProtocol::TfrmSelectProtocol(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectProtocol"));
    setWindowTitle(QStringLiteral("Protocol Options"));
    const TFrame frame = BuildFrame(QString());
    radLoopProto = Named(new TRadioGroup(QStringLiteral("Select Node Type"),
                                         {QStringLiteral("Maviro Protocol"), QStringLiteral("Rurevu Protocol")}, 1, this),
                         "radLoopProto");
    frame.Body->addWidget(radLoopProto);
    const auto hiddenGroup = [&](const char* name) {
        auto* group = Named(new TRadioGroup(QString(), {}, 1, this), name);
        group->hide();
        frame.Body->addWidget(group);
        return group;
    };
    radProtocol = hiddenGroup("radProtocol");
    radaponly = hiddenGroup("radaponly");
    radMavionly = hiddenGroup("radMavionly");
    radZenfal = hiddenGroup("radZenfal");
    radUSA = hiddenGroup("radUSA");
    BuildButtons(frame, cmdOK, cmdCancel);
    cmdOK->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // Cancel gives 2, which is neither Rejected (0) nor Accepted (1): a caller must compare with
    // Accepted, not test for non-zero.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(2); });
    setMinimumWidth(260);
}

void TfrmSelectProtocol::ShowLoopProtocolChoice()
{
    for (TRadioGroup* group : {radProtocol, radaponly, radMavionly, radZenfal, radUSA})
        group->hide();
    radLoopProto->show();
}

char TfrmSelectProtocol::GetLoopProtocol() const
{
    // The letter goes by position, so reordering the captions in the constructor would change what
    // each one returns.
    switch (radLoopProto->ItemIndex()) {
    case 0: return 'H';
    case 1: return 'A';
    case 2: return 'U';
    default: return '0';
    }
}

void TfrmSelectProtocol::FormActivate()
{
    cmdOK->setEnabled(true);
    for (TRadioGroup* group : {radLoopProto, radProtocol, radaponly, radMavionly, radZenfal, radUSA})
        group->SetItemIndex(0);
}

void TfrmSelectProtocol::showEvent(QShowEvent* event)
{
    FormActivate();
    TMovableDialog::showEvent(event);
}
