/*
 * Builds a wizard dialog as a stack of pages and moves through it according to the page showing
 * when Next is clicked. From the start or fail page, Next hands the update source a callback; the
 * answer arrives in searchDone, which picks the fail, latest-version or update-available page. The
 * result code passed to done tells the caller how the wizard ended. The source is held by
 * reference and must outlive the dialog, whose destructor still calls it.
 */
#include "shell/ZpUpdate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/UpdateSource.h"

TfrmUpdate* frmUpdate = nullptr;

namespace {
// Lays out the texts first, the first of them in bold as the page's title, then the given widgets,
// and leaves the spare height at the bottom.
QWidget* page(QStackedWidget* pages, const char* name, std::initializer_list<QWidget*> contents,
              std::initializer_list<QString> texts)
{
    auto* w = new QWidget(pages);
    w->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(w);
    bool first = true;
    for (const QString& text : texts) {
        auto* label = new QLabel(text, w);
        label->setWordWrap(true);
        if (first) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            first = false;
        }
        layout->addWidget(label);
    }
    for (QWidget* c : contents) {
        // The widgets are created without a parent; from here the page owns them and deletes them
        // with itself.
        c->setParent(w);
        layout->addWidget(c);
    }
    layout->addStretch();
    pages->addWidget(w);
    return w;
}

QLabel* named(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}
}  // namespace

TfrmUpdate::TfrmUpdate(IUpdateSource& source, QWidget* parent) : QDialog(parent), m_source(source)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Check for updates"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Easy Internet Update"), this);
    heading->setAutoFillBackground(true);
    heading->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 8px;"));
    layout->addWidget(heading);
    pgcUpdate = new QStackedWidget(this);
    pgcUpdate->setObjectName(QStringLiteral("pgcUpdate"));
    layout->addWidget(pgcUpdate, 1);
    buildPages();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdNext = new QPushButton(QStringLiteral("Next"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setLayoutDirection(Qt::RightToLeft);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdNext);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);
    connect(cmdNext, &QPushButton::clicked, this, &TfrmUpdate::cmdNextClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmUpdate::cmdCancelClick);
    // At least 382 by 277, more if the contents ask for it: a hint of 400 by 250 gives 400 by 277.
    resize(sizeHint().expandedTo(QSize(382, 277)));
}

TfrmUpdate::~TfrmUpdate()
{
    // The callback given to Check captures this dialog, so a check still waiting must not answer
    // once the dialog is gone.
    m_source.Cancel();
}

// QStackedWidget numbers pages as they are added, so the page calls must keep the order of the
// Page enum: tabStart comes first and gets 0, tabFail third and gets 2. Out of step, setPage and
// cmdNextClick would act on the wrong page.
void TfrmUpdate::buildPages()
{
    lblSearchProgress = named("lblSearchProgress");
    lblSearchProgress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblFailReason = named("lblFailReason");
    lblAvailVersion = named("lblAvailVersion");
    lblAvailDate = named("lblAvailDate");
    pgbDownload = new QProgressBar;
    pgbDownload->setObjectName(QStringLiteral("pgbDownload"));
    txtRequestName = new QLineEdit;
    txtRequestName->setObjectName(QStringLiteral("txtRequestName"));
    txtRequestCompany = new QLineEdit;
    txtRequestCompany->setObjectName(QStringLiteral("txtRequestCompany"));
    QStackedWidget* p = pgcUpdate;
    page(p, "tabStart", {},
         {QStringLiteral("The Update Wizard will now try to access the Internet and check for later versions of the software."),
          QStringLiteral("If you do not have access to the Internet on this computer, click \"Cancel\"."),
          QStringLiteral("Click \"Next\" to continue")});
    page(p, "tabSearch", {lblSearchProgress}, {QStringLiteral("Searching the Internet for updates.")});
    page(p, "tabFail", {lblFailReason, new QLabel(QStringLiteral("Click \"Next\" to try again or \"Cancel\" to abort."))},
         {QStringLiteral("Update Failed"),
          QStringLiteral("The Internet Update Wizard has been unable to complete for the fillowing reason:-")});
    page(p, "tabCurrentVersion", {}, {QStringLiteral("You are using the latest version."), QStringLiteral("No update is required.")});
    page(p, "tabUpdateAvail",
         {new QLabel(QStringLiteral("Version:")), lblAvailVersion, new QLabel(QStringLiteral("Release Date:")), lblAvailDate,
          new QLabel(QStringLiteral("Click \"Next\" to request the latest version.")),
          new QLabel(QStringLiteral("Click \"Cancel\" to abort the update."))},
         {QStringLiteral("Update Available.")});
    page(p, "tabDownload", {pgbDownload, new QLabel(QStringLiteral("Recieved"))}, {QStringLiteral("Download In Progress.")});
    page(p, "tabComplete", {},
         {QStringLiteral("Download Complete"),
          QStringLiteral("The application will now terminate and the install process will begin. Follow the on screen "
                         "instructions to complete the update."),
          QStringLiteral("Click \"Finish\" to continue.")});
    page(p, "tabRequest",
         {new QLabel(QStringLiteral("Name")), txtRequestName, new QLabel(QStringLiteral("Company")), txtRequestCompany},
         {QStringLiteral("Request Update"),
          QStringLiteral("Enter the following details and click \"Next\" to request an update")});
    page(p, "tabPostFinished", {},
         {QStringLiteral("Finished"), QStringLiteral("Please contact your Pellorin supplier to obtain the latest version.")});
}

void TfrmUpdate::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// Runs on every show, so a dialog used again begins at the first page. Next has to be enabled
// again because a search cancelled midway leaves it disabled.
void TfrmUpdate::FormActivate()
{
    setPage(tabStart);
    cmdNext->setEnabled(true);
    cmdNext->setText(QStringLiteral("Next"));
}

int TfrmUpdate::ActivePage() const
{
    return pgcUpdate->currentIndex();
}

void TfrmUpdate::setPage(int index)
{
    pgcUpdate->setCurrentIndex(index);
}

// The two closing pages return different codes: mrAbort when there was nothing to update, mrOk
// after the supplier message. On tabSearch a call does nothing.
void TfrmUpdate::cmdNextClick()
{
    switch (ActivePage()) {
    case tabStart:
    case tabFail: startSearch(); break;
    case tabCurrentVersion: done(mrAbort); break;
    case tabUpdateAvail: setPage(tabPostFinished); break;
    case tabPostFinished: done(mrOk); break;
    default: break;
    }
}

// Everything visible is set before Check is called. If the source answers from inside that call,
// searchDone has the last word on the page and the button.
void TfrmUpdate::startSearch()
{
    setPage(tabSearch);
    cmdNext->setEnabled(false);
    lblSearchProgress->setText(QStringLiteral("Connecting..."));
    m_source.Check([this](const TUpdateResult& result) { searchDone(result); });
}

void TfrmUpdate::searchDone(const TUpdateResult& result)
{
    // Done before the outcome is looked at, since Next is needed on each page that can follow; on
    // tabFail it starts the search again.
    cmdNext->setEnabled(true);
    if (!result.Ok) {
        lblFailReason->setText(result.Reason);
        setPage(tabFail);
        return;
    }
    // Only a positive comparison offers the update; an equal or older version ends on
    // tabCurrentVersion.
    if (CompareVersions(result.Version, gProgramVersion) > 0) {
        lblAvailVersion->setText(result.Version);
        lblAvailDate->setText(result.ReleaseDate);
        setPage(tabUpdateAvail);
    } else {
        setPage(tabCurrentVersion);
    }
}

// The source gets Cancel here and again from the destructor, even if no check was started, so it
// has to accept repeated calls.
void TfrmUpdate::cmdCancelClick()
{
    m_source.Cancel();
    done(mrCancel);
}

// Ends with mrCancel, the same result as the Cancel button.
void TfrmUpdate::reject()
{
    // The close box and Escape stop a running check too.
    cmdCancelClick();
}
