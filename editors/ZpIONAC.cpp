/*
 * Runs the dialog that chooses the kind, name and address of a new I/O module. The caller hands
 * over the project with SetProject before the show; showing the window refills the list of kinds
 * and selects the first. That selection runs lstNACClick, which resets the name and addresses and
 * then narrows the addresses to those the current panel leaves free. OK stores nothing in the
 * project: it closes with mrOk, and the choices stay in the widgets and in SelectedKey.
 */
#include "editors/ZpIONAC.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpStoredText.h"

TfrmNAC* frmNAC = nullptr;

namespace {
constexpr int kKeyRole = Qt::UserRole;

// Each kind is drawn with the program's own picture of that kind of board.
struct TModuleKind {
    const char* Caption;
    // Becomes the digits of the row's key, so type 5 is stored as "H5", and is also the number
    // handed to IOTemplateOf.
    int Type;
    int Picture;
};
constexpr TModuleKind kKinds[] = {
    {"I/O Module", 1, 3},      {"I/O Sounder Brd", 3, 46}, {"I/O Relay Board", 4, 47},
    {"I/O Zone Board", 5, 49}, {"Mimic 08 Zone", 8, 29},   {"Mimic 16 Zone", 9, 29},
};
}  // namespace

TfrmNAC::TfrmNAC(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmNAC"));
    setWindowTitle(QString());
    resize(470, 360);
    const TFrame frame = BuildFrame(QStringLiteral("Configure Module Settings"));
    QVBoxLayout* body = frame.Body;

    auto* available = Named(new QGroupBox(QStringLiteral("Available Modules"), this), "grpModules");
    auto* inAvailable = new QVBoxLayout(available);
    lstNAC = Named(new QListWidget(available), "lstNAC");
    lstNAC->setViewMode(QListView::IconMode);
    lstNAC->setIconSize(QSize(32, 32));
    lstNAC->setGridSize(QSize(100, 70));
    lstNAC->setMovement(QListView::Static);
    lstNAC->setResizeMode(QListView::Adjust);
    lstNAC->setWordWrap(true);
    lstNAC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstNAC->setSelectionMode(QAbstractItemView::SingleSelection);
    inAvailable->addWidget(lstNAC);
    body->addWidget(available, 1);

    auto* options = Named(new QGroupBox(QStringLiteral("Options"), this), "grpOptions");
    auto* inOptions = new QFormLayout(options);
    txtName = Named(new QLineEdit(options), "txtName");
    txtName->setMaxLength(15);
    KeepStorable(txtName);
    cmbAddress = Named(new QComboBox(options), "cmbAddress");
    inOptions->addRow(QStringLiteral("Name"), txtName);
    inOptions->addRow(QStringLiteral("Address"), cmbAddress);
    body->addWidget(options);
    // The two button pointers are null until this call, so the connections below must come after
    // it.
    BuildButtons(frame, cmdOK, cmdCancel, QStringLiteral("Add"));
    connect(cmdOK, &QPushButton::clicked, this, &TfrmNAC::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Fires for mouse, keyboard and setCurrentRow alike, which is how FormActivate gets the first
    // row's name and addresses filled in.
    connect(lstNAC, &QListWidget::itemSelectionChanged, this, &TfrmNAC::lstNACClick);
    SetDefaults();
}

void TfrmNAC::SetProject(TNetwork* net, bool lite, bool boldFonts)
{
    FNetwork = net;
    FLite = lite;
    FBoldFonts = boldFonts;
}

void TfrmNAC::SetDefaults()
{
    FillAddressList(cmbAddress, 1, 32);
    txtName->setText(QStringLiteral("I/O Module"));
}

void TfrmNAC::RemoveAvailableAddress(int address, int moduleType)
{
    ::RemoveAvailableAddress(cmbAddress, address, moduleType);
}

QString TfrmNAC::SelectedKey() const
{
    const QList<QListWidgetItem*> selected = lstNAC->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->data(kKeyRole).toString();
}

void TfrmNAC::showEvent(QShowEvent* event)
{
    QFont f = lstNAC->font();
    f.setBold(FBoldFonts);
    lstNAC->setFont(f);
    TMovableDialog::showEvent(event);
    FormActivate();
}

void TfrmNAC::FormActivate()
{
    {
        // Signals are held so that lstNACClick does not run on a list that is being emptied.
        const QSignalBlocker quiet(lstNAC);
        lstNAC->clear();
    }
    // A Lite project's variant panel takes no module of these kinds.
    if (FLite && FNetwork && FNetwork->FNodes && FNetwork->FNodes->IsVariantPanel())
        return;
    {
        const QSignalBlocker quiet(lstNAC);
        for (const TModuleKind& kind : kKinds) {
            auto* item = new QListWidgetItem(TNavigatorView::Picture(kind.Picture), QLatin1String(kind.Caption));
            item->setData(kKeyRole, QStringLiteral("H%1").arg(kind.Type));
            lstNAC->addItem(item);
        }
    }
    // Done after the signal blocker has gone: this selection has to reach lstNACClick, or the name
    // and addresses would not match the first kind.
    lstNAC->setCurrentRow(0);
    lstNAC->setFocus();
}

void TfrmNAC::lstNACClick()
{
    // Selection changes before the window is up are ignored; within showEvent Qt already counts
    // the window as visible.
    if (!isVisible())
        return;
    cmdOK->setEnabled(true);
    const QString key = SelectedKey();
    if (key.isEmpty())
        return;
    // Starts again from the full list 1 to 32, because addresses removed for the kind chosen
    // before may be free for this one.
    SetDefaults();
    cmbAddress->setEnabled(true);
    // Drops the leading "H", so "H9" gives 9.
    const int type = key.mid(1).toInt();
    txtName->setText(QString::fromLatin1(IOTemplateOf(type).Name.data(), qsizetype(IOTemplateOf(type).Name.size())));
    if (!FNetwork || !FNetwork->FNodes)
        return;
    if (type == 9 && !CheckMimicPresent(*FNetwork, type))
        return;
    TNetNode& nodes = *FNetwork->FNodes;
    OfferAddresses(nodes.FIOModules->ModulesOfNode(uint16_t(nodes.FRecord.RecNo)), type);
}

void TfrmNAC::OfferAddresses(const TPanelModules& present, int moduleType)
{
    // A repeater module keeps every module of its panel within the first 16 addresses, whichever
    // kind is chosen.
    FillAddressList(cmbAddress, 1, moduleType == ModuleKind::Repeater ? 15 : present.HighestAddress(moduleType));
    // Bit n of Used stands for address n; bit 0 is passed over because addresses start at 1.
    for (int address = 1; address <= MaxModulesPerPanel; ++address)
        if (present.Used.test(size_t(address)))
            RemoveAvailableAddress(address, moduleType);
}

void TfrmNAC::cmdOKClick()
{
    // With nothing selected OK leaves the dialog open, as on a Lite variant panel, where the list
    // is empty.
    if (!lstNAC->selectedItems().isEmpty())
        done(mrOk);
}
