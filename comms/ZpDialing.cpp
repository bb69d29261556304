/*
 * Decides which number is to be dialled and shows the progress, while the call itself is left to
 * the receiver of DialRequested and CancelRequested. Each show event runs FormShow, which lays the
 * window out by gDialerMode as a list of project panels or as an editable phone book. List picks
 * and typed digits both end in lblnum, and its text is what gets dialled. The phone book lives in
 * FNumbers and FNames, matched index by index; a saved or deleted entry goes to the settings
 * before the list is redrawn.
 */
#include "comms/ZpDialing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "ui/ZpStoredText.h"

TfrmDialer* frmDialer = nullptr;

namespace {
constexpr int kDotMs = 300;
// Ticks in one round of the dots: at 300 ms each, a round takes 3 seconds.
constexpr int kDotSteps = 10;
}  // namespace

TfrmDialer::TfrmDialer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDialer"));
    setWindowTitle(QStringLiteral("Dialing..."));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Modem Dialer"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading->setFont(big);
    layout->addWidget(heading);

    grpPhones = new QGroupBox(QStringLiteral("Panel Modem Dialer"), this);
    auto* phones = new QGridLayout(grpPhones);
    lblNewnum = new QLabel(QStringLiteral("Phone Number to Dial:"), grpPhones);
    txtNewnum = new QLineEdit(grpPhones);
    txtNewnum->setMaxLength(MaxNumberLength);
    KeepStorable(txtNewnum);
    txtNewnum->installEventFilter(this);
    cmdSave = new QPushButton(QStringLiteral("Save"), grpPhones);
    cmdSave->hide();
    lstvwModem = new QTreeWidget(grpPhones);
    lstvwModem->setHeaderLabels({QStringLiteral("Panel"), QStringLiteral("Phone Number")});
    lstvwModem->setRootIsDecorated(false);
    lstvwModem->setSelectionMode(QAbstractItemView::SingleSelection);
    lstvwModem->header()->setSectionResizeMode(QHeaderView::Stretch);
    phones->addWidget(lblNewnum, 0, 0);
    phones->addWidget(txtNewnum, 0, 1);
    phones->addWidget(cmdSave, 0, 2);
    phones->addWidget(lstvwModem, 1, 0, 1, 3);
    layout->addWidget(grpPhones);

    PopupMenu = new QMenu(this);
    mnuDel = PopupMenu->addAction(QStringLiteral("Delete Phone Number"));
    connect(mnuDel, &QAction::triggered, this, &TfrmDialer::mnuDelClick);
    lstvwModem->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu deletes from the phone book, so it must not open over the project's panels. The
    // position arrives relative to the viewport, hence the mapping through that widget.
    connect(lstvwModem, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (lstvwModem->contextMenuPolicy() == Qt::CustomContextMenu && gDialerMode)
            PopupMenu->popup(lstvwModem->viewport()->mapToGlobal(at));
    });

    auto* state = new QGridLayout;
    state->addWidget(new QLabel(QStringLiteral("Phone Number:"), this), 0, 0);
    lblnum = new QLabel(this);
    state->addWidget(lblnum, 0, 1);
    state->addWidget(new QLabel(QStringLiteral("Status:"), this), 1, 0);
    lblstatus = new QLabel(this);
    state->addWidget(lblstatus, 1, 1);
    lbldialing = new QLabel(QStringLiteral("Dialing, Please Wait."), this);
    lbldots = new QLabel(this);
    state->addWidget(lbldialing, 2, 0);
    state->addWidget(lbldots, 2, 1);
    state->setColumnStretch(1, 1);
    layout->addLayout(state);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdDial = new QPushButton(QStringLiteral("Dial"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cmdDial);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kDotMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmDialer::Timer1Timer);
    connect(cmdDial, &QPushButton::clicked, this, &TfrmDialer::cmdDialClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmDialer::cmdCancelClick);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmDialer::cmdSaveClick);
    connect(txtNewnum, &QLineEdit::textChanged, this, &TfrmDialer::txtNewnumChange);
    connect(lstvwModem, &QTreeWidget::itemSelectionChanged, this, &TfrmDialer::lstvwModemSelectItem);
    resize(420, 360);
}

void TfrmDialer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Unlocks the number field that cmdDialClick disabled: FormShow does not do it, so a window closed
// during a call would otherwise come back with a dead field.
void TfrmDialer::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    txtNewnum->setEnabled(true);
    QDialog::closeEvent(event);
}

void TfrmDialer::FormShow()
{
    txtNewnum->clear();
    // Clearing the field empties this label through txtNewnumChange only if the field held text; a
    // number picked from the project's list has to be cleared here.
    lblnum->clear();
    cmdDial->setEnabled(false);  // the modem's OK enables it
    Timer1->stop();
    lbldialing->hide();
    lbldots->hide();
    FDotCount = 0;
    lblstatus->setText(QStringLiteral("Searching..."));
    // In project mode lstvwModemSelectItem ignores picks made while the window is hidden, so a row
    // chosen before the showing gives its number now.
    if (!lstvwModem->isHidden() && lstvwModem->topLevelItemCount() > 0 && lstvwModem->currentItem())
        lblnum->setText(lstvwModem->currentItem()->text(1));
    if (!gDialerMode) {
        // The panel connection window fills the list with the project's modem panels, or hides it.
        lstvwModem->setContextMenuPolicy(Qt::NoContextMenu);
        lblNewnum->hide();
        txtNewnum->hide();
        cmdSave->hide();
        return;
    }
    lstvwModem->setContextMenuPolicy(Qt::CustomContextMenu);
    // LoadPhoneBook appends; without this a second showing would list every number twice.
    FNumbers.clear();
    FNames.clear();
    LoadPhoneBook();
    lblNewnum->show();
    txtNewnum->show();
    lstvwModem->show();
    cmdSave->show();
}

void TfrmDialer::LoadPhoneBook()
{
    TRegistry reg;
    if (reg.OpenKey(PhoneBookKey(), false)) {
        // An entry is its number; its name may be missing.
        for (int i = 0; i < PhoneBookSize; ++i) {
            const QString number = reg.ReadString(QStringLiteral("Number%1").arg(i));
            // Gaps close up: with Number0 and Number2 stored but no Number1, the two numbers get
            // indexes 0 and 1, and the next save stores them that way.
            if (number.isEmpty())
                continue;
            FNumbers << number;
            FNames << reg.ReadString(QStringLiteral("NumName%1").arg(i));
        }
        reg.CloseKey();
    }
    FillPhoneList();
}

// Writes both lists under their present indexes, then removes what a longer book left behind. When
// the key cannot be opened nothing is written, and the lists in memory keep their change.
void TfrmDialer::SavePhoneBook()
{
    TRegistry reg;
    if (!reg.OpenKey(PhoneBookKey(), true))
        return;
    for (int i = 0; i < FNumbers.size(); ++i) {
        reg.WriteString(QStringLiteral("Number%1").arg(i), FNumbers.at(i));
        reg.WriteString(QStringLiteral("NumName%1").arg(i), FNames.value(i));
    }
    // Entries past the count would come back at the next load.
    for (const QString& name : reg.GetValueNames()) {
        // Number4 and NumName4 both give index 4, so with four entries left (0 to 3) both are
        // deleted. A value name of any other form yields no number and is left alone.
        const QString index = name.startsWith(QStringLiteral("NumName"), Qt::CaseInsensitive) ? name.mid(7)
                              : name.startsWith(QStringLiteral("Number"), Qt::CaseInsensitive) ? name.mid(6)
                                                                                               : QString();
        bool ok = false;
        const int i = index.toInt(&ok);
        if (ok && i >= FNumbers.size())
            reg.DeleteValue(name);
    }
    reg.CloseKey();
}

void TfrmDialer::FillPhoneList()
{
    lstvwModem->clear();
    for (int i = 0; i < FNumbers.size(); ++i)
        new QTreeWidgetItem(lstvwModem, {FNames.value(i), FNumbers.at(i)});
}

// The selection signal also comes when a selection is cleared, hence the guard. In dialer mode the
// number goes into the field, whose change signal carries it on to lblnum; in project mode the
// field is hidden and the label is set directly.
void TfrmDialer::lstvwModemSelectItem()
{
    QTreeWidgetItem* item = lstvwModem->currentItem();
    if (!item || !item->isSelected())
        return;
    if (gDialerMode)
        txtNewnum->setText(item->text(1));
    else if (isVisible())
        lblnum->setText(item->text(1));
}

void TfrmDialer::txtNewnumChange() { lblnum->setText(txtNewnum->text()); }

// Sees the field's key presses before the field does; a true result keeps the key from it.
bool TfrmDialer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtNewnum && event->type() == QEvent::KeyPress)
        return txtNewnumKeyPress(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

// Only digits reach the number: any other character typed becomes a blank, Enter dials.
bool TfrmDialer::txtNewnumKeyPress(QKeyEvent* event)
{
    // Enter is used up here, so that it does not go on to press the dialog's default button as
    // well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdDialClick();
        return true;
    }
    const QString text = event->text();
    if (text.size() != 1 || event->key() == Qt::Key_Backspace || !text.at(0).isPrint())
        return false;  // editing keys keep their meaning
    const QChar c = text.at(0);
    if (c >= u'0' && c <= u'9')
        return false;
    // Typing 555-12 gives 555 12. The blank goes in at the cursor, replaces selected text and
    // respects the length limit, as a typed character would.
    txtNewnum->insert(QStringLiteral(" "));
    return true;
}

// All checks come before the first control is disabled, so a refused number leaves the window
// ready for another try.
void TfrmDialer::cmdDialClick()
{
    if (!StoredTextFits(lblnum->text(), txtNewnum))
        return;
    if (lblnum->text().isEmpty()) {
        MessageDlg(QStringLiteral("Invalid Phone Number"), TMsgDlgType::mtWarning, mbOK, this);
        return;
    }
    // With the project's list on show, text in lblnum is not enough: the current row must carry a
    // number too.
    if (!gDialerMode && !lstvwModem->isHidden()) {
        QTreeWidgetItem* item = lstvwModem->currentItem();
        if (!item || item->text(1).isEmpty()) {
            MessageDlg(QStringLiteral("Invalid Phone Number"), TMsgDlgType::mtWarning, mbOK, this);
            return;
        }
    }
    txtNewnum->setEnabled(false);
    cmdDial->setEnabled(false);
    Timer1->start();
    lbldialing->show();
    lbldots->show();
    // Emitted last: a directly connected receiver runs inside this call, and if it resets the
    // controls at once, the lines above must not undo that.
    emit DialRequested(lblnum->text());
}

void TfrmDialer::cmdCancelClick()
{
    txtNewnum->setEnabled(true);
    emit CancelRequested();
}

// Adds two dots a tick and falls back to one dot on the tenth. Starting from that single dot, nine
// ticks make 19 dots before the next fall back.
void TfrmDialer::Timer1Timer()
{
    if (FDotCount < kDotSteps)
        lbldots->setText(lbldots->text() + QStringLiteral(".."));
    if (FDotCount == kDotSteps - 1) {
        lbldots->setText(QStringLiteral("."));
        FDotCount = 0;
    } else {
        ++FDotCount;
    }
}

void TfrmDialer::cmdSaveClick()
{
    const QString number = txtNewnum->text().trimmed();
    if (number.isEmpty() || !StoredTextFits(number, txtNewnum))
        return;
    // Numbers are compared without their outer blanks only: 555 12 and 55512 count as two entries.
    // A number already held is not added again, and no name is asked for.
    for (const QString& n : FNumbers)
        if (n.trimmed() == number) {
            FillPhoneList();
            return;
        }
    // Checked before the name is asked for. LoadPhoneBook reads indexes 0 to 32 only, so a further
    // entry would be written but never read back.
    if (FNumbers.size() >= PhoneBookSize) {
        MessageDlg(QStringLiteral("The phone book holds %1 numbers already. Delete one before saving another.")
                       .arg(PhoneBookSize),
                   TMsgDlgType::mtWarning, mbOK, this);
        return;
    }
    QString name;
    if (!StoredInputQuery(this, QStringLiteral("Enter Panel Name"), QStringLiteral("Panel Name"), name))
        return;
    // Both lists grow together, even for an empty name, or later names would slip to the wrong
    // numbers.
    FNames << name.trimmed();
    FNumbers << number;
    SavePhoneBook();
    FillPhoneList();
}

void TfrmDialer::mnuDelClick()
{
    QTreeWidgetItem* item = lstvwModem->currentItem();
    if (!item)
        return;
    // Rows carry no index, so the entry is found by its number; the first match is removed,
    // together with the name at the same index.
    const int i = FNumbers.indexOf(item->text(1));
    if (i < 0)
        return;
    FNumbers.removeAt(i);
    if (i < FNames.size())
        FNames.removeAt(i);
    // Written at once: a deleted number must not come back at the next start.
    SavePhoneBook();
    FillPhoneList();
}

void TfrmDialer::ResetDialControls()
{
    cmdDial->setEnabled(true);
    txtNewnum->setEnabled(true);
    Timer1->stop();
    lbldialing->hide();
    lbldots->clear();
}

void TfrmDialer::ShowBusy()
{
    cmdDial->setEnabled(true);
    lbldialing->hide();
}

void TfrmDialer::ShowDialTimedOut()
{
    Timer1->stop();
    lbldialing->hide();
    cmdDial->setEnabled(true);
    if (!txtNewnum->isHidden())
        txtNewnum->setEnabled(true);
    lbldots->clear();
}

void TfrmDialer::mousePressEvent(QMouseEvent* event)
{
    m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

// The dialog's own handling gets the move only when m_drag did not take it.
void TfrmDialer::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag.Move(this, event))
        QDialog::mouseMoveEvent(event);
}

void TfrmDialer::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}
