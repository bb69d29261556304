#pragma once
// The I/O module editor: a module's name and address, the direction, location text and zone of
// its 16 channels, and the options two module types keep in their first channel: the pairing of
// a 16-zone mimic with its 8-zone mimic, and the settings of an extinguishant control module.
// The edit dispatcher's module case fills it and writes it back; the add-module operation shows
// only its mimic page for a new 16-zone mimic.
#include <array>
#include <cstdint>

#include "editors/ZpDialogKit.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TRadioGroup;
struct RIOChannelRec;

// ---- The extinguishant control module's options, kept in its channel 1 ----
inline constexpr int kExtinguishOptionGroups = 12;
using TExtinguishOptionIndices = std::array<int, kExtinguishOptionGroups>;
struct TExtinguishOptionWords {
    uint16_t Word1 = 0;  // ModuleSettings
    uint16_t Word2 = 0;  // ModuleSettings2
    uint16_t Word3 = 0;  // InputAction
    bool operator==(const TExtinguishOptionWords&) const = default;
};
// Each group's chosen entry (0 or 1) as its bit; bits of no group are 0.
TExtinguishOptionWords EncodeExtinguishOptions(const TExtinguishOptionIndices& indices);
TExtinguishOptionIndices DecodeExtinguishOptions(const TExtinguishOptionWords& words);
TExtinguishOptionWords ExtinguishOptionWordsOf(const RIOChannelRec& channel1);
void StoreExtinguishOptionWords(RIOChannelRec& channel1, const TExtinguishOptionWords& words);

class TfrmIOModule : public TMovableDialog {
    Q_OBJECT
public:
    enum TPage { pgChannels = 0, pgChannels1to8, pgChannels9to16, pgMimic, pgExtinguish, PageCount };
    static constexpr int kChannels = 16;

    explicit TfrmIOModule(QWidget* parent = nullptr);

    // The project whose module table's current module the options are stored for.
    void SetNetwork(TNetwork* net) { FNetwork = net; }
    // Set by the add-module operation: its mimic page stores the pairing however it closes. The
    // dispatcher's editor stores the options only on OK.
    void SetStoreOnAnyClose(bool value) { FStoreOnAnyClose = value; }

    void ResetChannels();
    void ResetAddressList();
    void SelectAddress(int address, int moduleType);
    void RemoveAvailableAddress(int address, int moduleType);
    int GetAddress() const;
    void SetChannel(int channel, bool isOutput, const QString& zone, const QString& name);
    bool IsChannelOutput(int channel) const;
    void SetChannelTypeSelectable(bool) {}
    void PrepareChannels() {}
    // The grid row of a channel (1 to 16): its grid and row index.
    QTableWidget* GridOf(int channel) const;
    static int GridRow(int channel) { return (channel - 1) % 8; }
    QString ChannelName(int channel) const;
    QString ChannelZone(int channel) const;

    // Page and size handling for the module's type.
    void ShowPages(std::initializer_list<int> pages, int active);
    // With the channel pages, or the small form of name and address only.
    void ShowChannelPages(bool shown);

    void cmbMimicModeAddrsChange();
    void StoreModuleOptions();
    void SetOptionIndices(const TExtinguishOptionIndices& indices);
    TExtinguishOptionIndices OptionIndices() const;
    // Selects the list entry whose text is the number; the first entry when none is.
    static void SelectNumber(QComboBox* list, int value);

    // Controls.
    QGroupBox* bevName = nullptr;
    QLineEdit* txtName = nullptr;
    QComboBox* cmbAddress = nullptr;
    QGroupBox* grpChannels = nullptr;
    QTabWidget* pgcIOMod = nullptr;
    std::array<QRadioButton*, kChannels> radInputC{};
    std::array<QRadioButton*, kChannels> radOutputC{};
    QPushButton* cmdleftinput = nullptr;
    QPushButton* cmdleftoutput = nullptr;
    QPushButton* cmdrightinput = nullptr;
    QPushButton* cmdrightoutput = nullptr;
    QTableWidget* stg18 = nullptr;
    QTableWidget* stg916 = nullptr;
    QPushButton* cmdClear18 = nullptr;
    QPushButton* cmdclear916 = nullptr;
    QGroupBox* grpMimic = nullptr;
    QLabel* lblMimicModes = nullptr;
    TRadioGroup* radMimicLED = nullptr;
    QGroupBox* grpMimicAddrs = nullptr;
    QComboBox* cmbMimicModeAddrs = nullptr;
    // The extinguishant options, in the order of their bits.
    std::array<TRadioGroup*, kExtinguishOptionGroups> radOptions{};
    TRadioGroup* radStage2 = nullptr;
    TRadioGroup* radRelInd = nullptr;
    TRadioGroup* radPreDelay = nullptr;
    TRadioGroup* radReset = nullptr;
    TRadioGroup* radDisTimer = nullptr;
    TRadioGroup* radR0V = nullptr;
    TRadioGroup* radEarthMonitor = nullptr;
    TRadioGroup* radFaultOutput = nullptr;
    TRadioGroup* radLPMode = nullptr;
    TRadioGroup* radLanguage = nullptr;
    TRadioGroup* radMode = nullptr;
    TRadioGroup* radActivation = nullptr;
    QComboBox* cbDischarge = nullptr;
    QComboBox* edRelDelay = nullptr;
    QComboBox* edReleaseTime = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    // OK, Cancel and the close box all end here: the options are stored on OK (and, for the
    // add-module operation, however the dialog closes).
    void done(int result) override;

private:
    void BuildChannelPage(QWidget* page);
    QWidget* BuildGridPage(QTableWidget*& grid, QPushButton*& clear, const char* gridName, const char* clearName,
                           int firstChannel);
    void BuildMimicPage(QWidget* page);
    void BuildExtinguishPage(QWidget* page);
    void SetRowCaption(int channel, const QString& caption);
    void CheckChannels(int first, bool outputs);
    void ClearGrid(QTableWidget* grid);

    TNetwork* FNetwork = nullptr;
    bool FStoreOnAnyClose = false;
};

extern TfrmIOModule* frmIOModule;
