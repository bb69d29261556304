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

// Whether `after` is `before` with one run of characters taken out.
bool IsCutFrom(const QString& before, const QString& after)
{
    if (after.size() >= before.size())
        return false;
    qsizetype same = 0;
    while (same < after.size() && after.at(same) == before.at(same))
        ++same;
    return QStringView(after).mid(same) == QStringView(before).right(after.size() - same);
}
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
    connect(txtName, &QLineEdit::textEdited, this, &TfrmEditSite::txtNameEdited);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmEditSite::showEvent(QShowEvent* event)
{
    dxfLabel1->setText(GetProductMode() == 1 ? QStringLiteral("Site Details") : QStringLiteral("Network Site Details"));
    // The dialog would give the focus back to the button that closed it last time, where the first
    // blank typed presses it.
    txtName->setFocus();
    txtName->selectAll();
    TMovableDialog::showEvent(event);
}

void TfrmEditSite::SetSiteName(const QString& name)
{
    // Cut to the box's width, the kept name would be lost on OK without a word.
    txtName->setMaxLength(std::max(kSiteNameWidth, int(name.size())));
    txtName->setText(name);
    m_shownName = txtName->text();
    const QMargins margins = txtName->textMargins();
    const int wanted = txtName->fontMetrics().horizontalAdvance(name) + margins.left() + margins.right() +
                       2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + kTextInset;
    txtName->setMinimumWidth(std::max(kNameBoxWidth, wanted));
    adjustSize();
}

void TfrmEditSite::txtNameEdited()
{
    // Shortening a longer kept name keeps the rest of it; anything else the user does to it is
    // held to the box's own width.
    const QString text = txtName->text();
    const int width = IsCutFrom(m_shownName, text) ? std::max(kSiteNameWidth, int(text.size())) : kSiteNameWidth;
    if (txtName->maxLength() != width) {
        // A new width puts the text again, and the cursor would go to its end.
        const int cursor = txtName->cursorPosition();
        txtName->setMaxLength(width);
        txtName->setCursorPosition(cursor);
    }
    m_shownName = txtName->text();
}

void TfrmEditSite::cmdOKClick()
{
    done(txtName->text().isEmpty() ? mrCancel : mrOk);
}
