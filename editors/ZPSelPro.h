#pragma once
// The loop protocol of the one panel of a single-panel project, asked when New Panel creates it.
// One instance for the whole run; it owns no data.
#include "editors/ZpDialogKit.h"

class QPushButton;
class TRadioGroup;

class TfrmSelectProtocol : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmSelectProtocol(QWidget* parent = nullptr);

    // Only the loop-protocol group shows.
    void ShowLoopProtocolChoice();
    // 'H' for the first entry, 'A' for the second, 'U' for a third, '0' when nothing is chosen.
    char GetLoopProtocol() const;
    // Every show starts on the first entry of each group, with OK enabled.
    void FormActivate();

    TRadioGroup* radLoopProto = nullptr;
    // Groups of other questions this dialog can ask; hidden while the loop protocol is asked.
    TRadioGroup* radProtocol = nullptr;
    TRadioGroup* radaponly = nullptr;
    TRadioGroup* radMavionly = nullptr;
    TRadioGroup* radZenfal = nullptr;
    TRadioGroup* radUSA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmSelectProtocol* frmSelectProtocol;
