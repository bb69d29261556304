/*
 * Shows the start dialog, where the user names a new project, asks for an upload from a panel, or
 * picks an existing project from the recent list, a file dialog or the search. It creates and
 * opens nothing: it leaves the outcome in FFileName, FNewProject and FConnectToPanel, and the lite
 * flag in the context, then ends with mrOk for the caller to act on. FillRecentLists should run
 * before the dialog is shown, since showEvent picks the starting choice from the list. An event
 * filter drives the hover colours, the column fitting and the file tip, and hiding the dialog ends
 * the tip and the fade.
 */
#include "shell/ZpNew.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigatorView.h"
#include "shell/ZpRecentProjects.h"
#include "shell/ZpInfoTip.h"
#include "shell/ZpSearch.h"

TfrmNew* frmNew = nullptr;

namespace {
constexpr int kDesignWidth = 317;
constexpr int kDesignHeight = 450;
constexpr int kNameWidth = 100;
constexpr int kFolderWidth = 180;
constexpr int kRecentImage = 63;
// The fade-in's opacity steps out of 255, one per tick: a fixed, short time in all.
constexpr int kFadeSteps[] = {50, 100, 150, 200, 250, 255};
// Six steps of 25 ms bring the window to full opacity in about 150 ms.
constexpr int kFadeTickMs = 25;

// colFolder holds a text that may be shortened for display, so paths are always built from the
// hidden colFullFolder.
enum RecentColumn { colName = 0, colFolder = 1, colFullFolder = 2 };

// Where the platform cannot make a window translucent the dialog shows at once.
bool platformFades()
{
    // Qt's plugin names for X11, Windows and macOS; any other, such as offscreen, counts as unable
    // to fade.
    const QString platform = QGuiApplication::platformName();
    return platform == u"xcb" || platform == u"windows" || platform == u"cocoa";
}

// The folder cut down to `width` pixels by putting "..." in place of directories from the left,
// keeping the root: "/.../Sites/North/".
QString shortFolder(const QString& folder, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(folder) <= width)
        return folder;
    const QString root = folder.startsWith(u'/') ? QStringLiteral("/") : QString();
    QStringList dirs = folder.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    // "/data/jobs/Sites/North/" is tried as "/.../jobs/Sites/North/", then "/.../Sites/North/",
    // then "/.../North/", and the first that fits is returned. The last directory is never dropped
    // whole.
    while (dirs.size() > 1) {
        dirs.removeFirst();
        const QString text = root + QStringLiteral(".../") + dirs.join(u'/') + u'/';
        if (metrics.horizontalAdvance(text) <= width)
            return text;
    }
    // Even the last directory alone is too wide, so the full text is cut by characters from the
    // left.
    return metrics.elidedText(folder, Qt::ElideLeft, width);
}

QRadioButton* makeChoice(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setToolTip(hint);
    return radio;
}
}  // namespace

QString NewProjectFilter()
{
    return QStringLiteral("Dorvant Pellorin Config (*.avl)");
}

QString ExistingProjectFilter()
{
    return QStringLiteral("Dorvant Pellorin Config (*.avl);; Dorvant Pellorin Config (*.avw)");
}

QString ProjectNotFoundText(const QString& path)
{
    return QStringLiteral("The file Could not be found. It may have been moved or renamed. Please specify a valid "
                          "file name.\r")
           + path;
}

// An empty result means that no file was chosen. Without a folder the dialog is offered the bare
// file name.
QString ChooseNewProjectFile(QWidget* parent, const QString& folder)
{
    const QString initial = QStringLiteral("New Site.avl");
    return ChooseSaveFile(parent, QStringLiteral("New Project"),
                          folder.isEmpty() ? initial : QDir(folder).filePath(initial), NewProjectFilter(),
                          QStringLiteral("avl"));
}

TfrmNew::TfrmNew(IMainContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("Dorvant"));
    // CustomizeWindowHint turns off the default title bar, so only the parts named here appear:
    // there is no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Good for one show only: showEvent clears it, and later shows appear at once.
    FFadeIn = platformFades();
    buildComponents();
}

// Builds the widgets first, then the connections, then checks the first choice, and fixes the size
// last, when the layout knows all its contents.
void TfrmNew::buildComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    // The header band: the product's name raised off the band, a picture and the version.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("pnlHeader"));
    band->setAutoFillBackground(true);
    QPalette bandColours = band->palette();
    bandColours.setColor(QPalette::Window, QColor(0, 0, 128));
    band->setPalette(bandColours);
    band->setFixedHeight(64);
    auto* picture = new QLabel(band);
    picture->setObjectName(QStringLiteral("imgHeader"));
    picture->setPixmap(TNavigatorView::Picture(0).pixmap(32, 32));
    picture->setGeometry(12, 16, 32, 32);
    QFont titleFont = font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    // The band has no layout, so each label is placed by hand and must size itself to its text.
    const auto titleLabel = [&](const char* name, const QColor& colour, int offset) {
        auto* label = new QLabel(QStringLiteral("Pellorin"), band);
        label->setObjectName(QLatin1String(name));
        label->setFont(titleFont);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
        label->move(56 + offset, 8 + offset);
        label->adjustSize();
        return label;
    };
    // The dark copy lies at (58, 10) and the white one at (56, 8); raising the white one keeps it
    // on top of its shadow.
    titleLabel("lblShadow", QColor(0, 0, 40), 2);
    titleLabel("lblTitle", Qt::white, 0)->raise();
    lblver = new QLabel(QStringLiteral("Version ") + gProgramVersion, band);
    lblver->setObjectName(QStringLiteral("lblver"));
    QPalette versionColours = lblver->palette();
    versionColours.setColor(QPalette::WindowText, QColor(200, 200, 255));
    lblver->setPalette(versionColours);
    lblver->adjustSize();
    lblver->move(58, 44);
    layout->addWidget(band);

    pgcNew = new QTabWidget(this);
    pgcNew->setObjectName(QStringLiteral("pgcNew"));
    tabArvel = new QWidget;
    tabArvel->setObjectName(QStringLiteral("tabArvel"));
    pgcNew->addTab(tabArvel, QStringLiteral("Arvel Project"));
    auto* page = new QVBoxLayout(tabArvel);

    grpNew = new QGroupBox(QStringLiteral("New"), tabArvel);
    grpNew->setObjectName(QStringLiteral("grpNew"));
    auto* newLayout = new QVBoxLayout(grpNew);
    // The blanks in this caption wrap "Network Project" onto a line of its own; a radio button
    // does not wrap, so the break is made here.
    radBlankConfig = makeChoice(grpNew, "radBlankConfig",
                                QStringLiteral("Blank Arvel / Arvel AS                 Network Project")
                                    .replace(QStringLiteral("                 "), QStringLiteral("\n")),
                                QStringLiteral("Start a New Standard Multi Panel Network Project"));
    radBlankEcon = makeChoice(grpNew, "radBlankEcon", QStringLiteral("Blank Arvel Lite / Arvel AS Lite Project"),
                              QStringLiteral("Start a New Blank Single Project for 2 Loop Economy Panels"));
    radConfigUpload = makeChoice(grpNew, "radConfigUpload", QStringLiteral("Connect to Arvel Panel"),
                                 QStringLiteral("Upload a Configuration from a physically installed Panel"));
    for (QRadioButton* radio : {radBlankConfig, radBlankEcon, radConfigUpload})
        newLayout->addWidget(radio);
    page->addWidget(grpNew);

    grpExisting = new QGroupBox(QStringLiteral("Existing"), tabArvel);
    grpExisting->setObjectName(QStringLiteral("grpExisting"));
    auto* existingLayout = new QVBoxLayout(grpExisting);
    radOpenExisitingArevl = makeChoice(grpExisting, "radOpenExisitingArevl", QStringLiteral("Open an Existing Project"),
                                       QStringLiteral("Open an existing configuration"));
    existingLayout->addWidget(radOpenExisitingArevl);
    auto* buttons = new QHBoxLayout;
    cmdFind = new QPushButton(QStringLiteral("Open File..."), grpExisting);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    // Push buttons in a dialog are auto-default, so with the focus here Enter would press this
    // button instead of OK.
    cmdFind->setAutoDefault(false);
    buttons->addWidget(cmdFind);
    cmdSearch = new QPushButton(QStringLiteral("Search..."), grpExisting);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    buttons->addWidget(cmdSearch);
    buttons->addStretch();
    existingLayout->addLayout(buttons);
    lsvRecentConfig = new QTreeWidget(grpExisting);
    lsvRecentConfig->setObjectName(QStringLiteral("lsvRecentConfig"));
    lsvRecentConfig->setRootIsDecorated(false);
    lsvRecentConfig->setHeaderHidden(true);
    lsvRecentConfig->setColumnCount(3);
    lsvRecentConfig->setColumnHidden(colFullFolder, true);
    lsvRecentConfig->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no horizontal bar, text beyond the list's width cannot be reached, which is why
    // fitRecentColumns shares out the width.
    lsvRecentConfig->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A disabled list hides its selection rather than greying it.
    QPalette listColours = lsvRecentConfig->palette();
    listColours.setColor(QPalette::Disabled, QPalette::Highlight, listColours.color(QPalette::Disabled, QPalette::Base));
    listColours.setColor(QPalette::Disabled, QPalette::HighlightedText,
                         listColours.color(QPalette::Disabled, QPalette::Text));
    lsvRecentConfig->setPalette(listColours);
    lsvRecentConfig->installEventFilter(this);
    // Moves must arrive without a button held down, or the tip could not follow the mouse.
    lsvRecentConfig->setMouseTracking(true);
    // Mouse moves go to the viewport and not to the list, so both are watched: the list for its
    // resizes, the viewport for the moves.
    lsvRecentConfig->viewport()->installEventFilter(this);
    existingLayout->addWidget(lsvRecentConfig);
    page->addWidget(grpExisting, 1);
    layout->addWidget(pgcNew, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    chkQuick = new QCheckBox(QStringLiteral("Quick Load"), this);
    chkQuick->setObjectName(QStringLiteral("chkQuick"));
    bottom->addWidget(chkQuick);
    bottom->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Exit"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);

    // Radio buttons exclude each other only within one parent; this group makes the choices in the
    // two boxes exclude each other as well.
    radChoice = new QButtonGroup(this);
    for (QRadioButton* radio : {radBlankConfig, radBlankEcon, radConfigUpload, radOpenExisitingArevl}) {
        radChoice->addButton(radio);
        radio->installEventFilter(this);
    }
    // A change of choice also toggles the old button off, so only the button that goes on is acted
    // upon.
    for (QRadioButton* radio : {radBlankConfig, radBlankEcon, radConfigUpload})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                radNewClick();
        });
    connect(radOpenExisitingArevl, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            radOpenExisitingArevlClick();
    });
    // Moves over the free space of a box are what tells the event filter that the mouse has left a
    // choice.
    for (QGroupBox* group : {grpNew, grpExisting}) {
        group->setMouseTracking(true);
        group->installEventFilter(this);
    }
    connect(cmdFind, &QPushButton::clicked, this, &TfrmNew::cmdFindClick);
    connect(cmdSearch, &QPushButton::clicked, this, &TfrmNew::cmdSearchClick);
    connect(pgcNew, &QTabWidget::currentChanged, this, &TfrmNew::CloseFileTip);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmNew::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmNew::cmdCancelClick);
    // The list is enabled only while the existing choice is checked, so a double click takes that
    // branch of cmdOKClick.
    connect(lsvRecentConfig, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOKClick(); });

    tmrFade = new QTimer(this);
    tmrFade->setObjectName(QStringLiteral("tmrFade"));
    tmrFade->setInterval(kFadeTickMs);
    connect(tmrFade, &QTimer::timeout, this, &TfrmNew::tmrFadeTimer);

    // Done after the connections, so that the handler runs and the list, Open File and Search
    // start disabled.
    radBlankConfig->setChecked(true);
    // The design size, or more where the desktop's font needs it: no caption is cut.
    setFixedSize(sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
}

TfrmNew::~TfrmNew()
{
    // The tip may outlive the dialog: it no longer tells it of closing.
    if (frmInfoTip)
        frmInfoTip->OnClosed = nullptr;
}

void TfrmNew::FillRecentLists(const QStringList& Paths, const QStringList& Summaries, const QStringList& SummaryPaths)
{
    // Clearing the list deletes its items, and this pointer would be left to one of them.
    FTipItem = nullptr;
    lsvRecentConfig->clear();
    // The two lists run in parallel: the summary at an index belongs to the path at the same
    // index.
    FRecentSummaries = Summaries;
    FRecentSummaryPaths = SummaryPaths;
    lsvRecentConfig->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Folder"), QString()});
    for (const QString& path : Paths) {
        const QString ext = path.right(3).toLower();
        // With gProtocolUEnabled only avw projects are listed, otherwise avl and avw. The case of
        // the extension does not matter: "Site.AVL" is compared as "avl".
        const bool listed = gProtocolUEnabled ? ext == u"avw" : (ext == u"avl" || ext == u"avw");
        if (!listed)
            continue;
        // "/data/Sites/North.avl" splits into "/data/Sites/" and "North.avl". Without a slash the
        // index is -1, the folder is empty and the whole text is the name.
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = path.left(slash + 1);
        auto* item = new QTreeWidgetItem(lsvRecentConfig);
        item->setText(colName, path.mid(slash + 1));
        item->setText(colFullFolder, folder);
        item->setToolTip(colName, path);
        item->setToolTip(colFolder, path);
        item->setIcon(colName, TNavigatorView::Picture(kRecentImage));
    }
    // The folder column has no text until this call, which needs every name in place to measure
    // the widest.
    fitRecentColumns();
    // The first entry is selected so that OK works straight away; an empty list gives a null item.
    if (QTreeWidgetItem* first = lsvRecentConfig->topLevelItem(0)) {
        lsvRecentConfig->setCurrentItem(first);
        first->setSelected(true);
    }
}

// The columns were laid out for a small font: at the desktop's they share the list's width, the
// names whole where they can be, the folders shortened to what is left.
void TfrmNew::fitRecentColumns()
{
    QTreeWidget* list = lsvRecentConfig;
    // Room for the vertical scroll bar is always set aside, so the columns still fit when it
    // appears.
    int available = list->width() - 2 * list->frameWidth()
                    - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // Not laid out yet: the design's widths until it is.
    if (available <= 0)
        available = kNameWidth + kFolderWidth;
    const QFontMetrics metrics(list->font());
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    const int icon = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    int nameWidth = kNameWidth;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        nameWidth =
            std::max(nameWidth, icon + metrics.horizontalAdvance(list->topLevelItem(i)->text(colName)) + padding);
    // With 280 pixels available the names get at most 168. A widest name of 200 is cut to that and
    // leaves 112 for the folders.
    nameWidth = std::min(nameWidth, available * 3 / 5);
    // Folders keep at least 90 pixels, even where the two columns together then exceed the list.
    const int folderWidth = std::max(available - nameWidth, kFolderWidth / 2);
    list->setColumnWidth(colName, nameWidth);
    list->setColumnWidth(colFolder, folderWidth);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        // Shortening starts from the full folder each time, so directories dropped in a narrow
        // list come back in a wider one.
        item->setText(colFolder, shortFolder(item->text(colFullFolder), metrics, folderWidth - padding));
    }
}

QString TfrmNew::ItemPath(const QTreeWidgetItem* item)
{
    // The stored folder ends with its slash, so joining the two gives the path back. No item gives
    // an empty path.
    return item ? item->text(colFullFolder) + item->text(colName) : QString();
}

void TfrmNew::SetDefaultFolder(const QString& Folder)
{
    // A folder that does not exist clears the default instead of keeping the previous one.
    FDefaultFolder = !Folder.isEmpty() && QFileInfo(Folder).isDir() ? Folder : QString();
}

QString TfrmNew::GetRecentSummary(const QString& Path) const
{
    // The path must match exactly as it was passed to FillRecentLists. An unknown path, or a
    // summary list shorter than the paths, gives an empty text.
    const qsizetype i = FRecentSummaryPaths.indexOf(Path);
    return i >= 0 ? FRecentSummaries.value(i) : QString();
}

void TfrmNew::setExistingChoice(bool existing)
{
    lsvRecentConfig->setEnabled(existing);
    cmdFind->setEnabled(existing);
    cmdSearch->setEnabled(existing);
}

void TfrmNew::radNewClick()
{
    setExistingChoice(false);
}

void TfrmNew::radOpenExisitingArevlClick()
{
    setExistingChoice(true);
}

void TfrmNew::colourChoices(const QRadioButton* hovered)
{
    // Every choice is repainted, so entering one also clears the one left before; a null argument
    // turns them all black.
    for (QAbstractButton* radio : radChoice->buttons()) {
        QPalette p = radio->palette();
        const QColor colour = radio == hovered ? QColor(Qt::blue) : QColor(Qt::black);
        p.setColor(QPalette::WindowText, colour);
        p.setColor(QPalette::ButtonText, colour);
        radio->setPalette(p);
    }
}

void TfrmNew::showNotFound(const QString& path)
{
    m_context.Message(ProjectNotFoundText(path), TMsgDlgType::mtError, mbOK);
}

void TfrmNew::endWith(const QString& fileName)
{
    // Set before done, because the caller reads it as soon as the dialog has ended.
    FFileName = fileName;
    done(mrOk);
}

void TfrmNew::cmdOKClick()
{
    CloseFileTip();
    // Both results are set afresh, since an earlier press may have stopped half way and left the
    // dialog open.
    FNewProject = 1;
    FConnectToPanel = 0;
    if (!radOpenExisitingArevl->isChecked()) {
        const QString name = ChooseNewProjectFile(this, FDefaultFolder);
        // Cancelling the file dialog returns to this one, with neither the panel nor the lite
        // choice recorded.
        if (name.isEmpty())
            return;
        if (radConfigUpload->isChecked())
            FConnectToPanel = 1;
        // Recorded before the dialog ends, so the flag is right when the caller creates the
        // project. Opening an existing project does not touch it here.
        m_context.SetLiteProject(radBlankEcon->isChecked());
        // The name is listed by the New command once its project exists: a creation that fails
        // leaves the recent list as it was.
        endWith(name);
        return;
    }
    FNewProject = 0;
    const QList<QTreeWidgetItem*> selected = lsvRecentConfig->selectedItems();
    if (selected.isEmpty()) {
        m_context.Message(QStringLiteral("Please select a project to open."), TMsgDlgType::mtInformation, mbOK);
        lsvRecentConfig->setFocus();
        return;
    }
    const QString path = ItemPath(selected.first());
    // The file may have gone since it was listed; the dialog then stays open for another choice.
    if (QFileInfo(path).isFile())
        endWith(path);
    else
        showNotFound(path);
}

void TfrmNew::cmdFindClick()
{
    const QString path =
        ChooseOpenFile(this, QStringLiteral("Find Existing Project"), FDefaultFolder, ExistingProjectFilter());
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        showNotFound(path);
        return;
    }
    // An OK press whose file dialog was cancelled leaves this at 1, which would make the found
    // file count as a new project.
    FNewProject = 0;
    endWith(path);
}

void TfrmNew::cmdCancelClick()
{
    // Before the main window has been shown there is nothing to go back to: Exit ends the program.
    const QWidget* mainWindow = m_context.DialogParent();
    // The dialog is still ended with mrCancel after the request to terminate, so its caller gets
    // control back.
    if (!mainWindow || !mainWindow->isVisible())
        TerminateApplication();
    done(mrCancel);
}

void TfrmNew::showEvent(QShowEvent* event)
{
    pgcNew->setCurrentIndex(0);
    // With recent projects the dialog starts on the existing choice; with none, the earlier choice
    // stands.
    if (lsvRecentConfig->topLevelItemCount() > 0) {
        radOpenExisitingArevl->setChecked(true);
        // Called directly because setChecked sends no toggled signal when the button is already
        // checked, and the list must be enabled either way.
        radOpenExisitingArevlClick();
    }
    radBlankEcon->setVisible(!gProtocolUEnabled);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Rewound on each show, though the timer runs only on a fading one.
    m_fadeStep = 0;
    if (FFadeIn) {
        FFadeIn = false;
        // The window starts fully transparent, and from here on only the timer or hideEvent makes
        // it visible again.
        setWindowOpacity(0.0);
        tmrFade->start();
    } else {
        makeOpaque();
    }
    QDialog::showEvent(event);
}

void TfrmNew::tmrFadeTimer()
{
    const int steps = int(std::size(kFadeSteps));
    // The first tick sets 50 / 255, about 0.2. The sixth sets 1.0 and, as the step then equals the
    // count, stops the timer in the same call.
    if (m_fadeStep < steps)
        setWindowOpacity(kFadeSteps[m_fadeStep++] / 255.0);
    if (m_fadeStep >= steps)
        tmrFade->stop();
}

void TfrmNew::makeOpaque()
{
    // Platforms without window opacity complain at every setting, even of the opaque default.
    if (windowOpacity() < 1.0)
        setWindowOpacity(1.0);
}

void TfrmNew::hideEvent(QHideEvent* event)
{
    // The tip is placed on the screen by itself, so it has to be closed along with the dialog.
    CloseFileTip();
    // However it ended, the window is whole the next time it shows.
    tmrFade->stop();
    makeOpaque();
    QDialog::hideEvent(event);
}

bool TfrmNew::eventFilter(QObject* watched, QEvent* event)
{
    // The list has its final width only once laid out and shown.
    if (watched == lsvRecentConfig && event->type() == QEvent::Resize)
        fitRecentColumns();
    // Entering a choice colours it; nothing is done on leaving, as the next choice or the box
    // around it resets the colours.
    if (event->type() == QEvent::Enter) {
        if (auto* radio = qobject_cast<QRadioButton*>(watched))
            colourChoices(radio);
    } else if (event->type() == QEvent::MouseMove && (watched == grpNew || watched == grpExisting)) {
        colourChoices(nullptr);
        // Forgetting the item lets the same row show its tip again when the mouse comes back to
        // it.
        if (watched == grpExisting)
            FTipItem = nullptr;
    } else if (event->type() == QEvent::MouseMove && watched == lsvRecentConfig->viewport()) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Many moves arrive over one row; comparing with FTipItem builds the tip once per row.
        if (QTreeWidgetItem* item = lsvRecentConfig->itemAt(move->position().toPoint()); item && item != FTipItem)
            ShowFileTip(item);
    }
    // The filter only looks on: each event is still passed to the base class, whatever was done
    // above.
    return QDialog::eventFilter(watched, event);
}

// Dragged by any free spot of the window.
void TfrmNew::mousePressEvent(QMouseEvent* event)
{
    m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

void TfrmNew::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.Move(this, event);
    QDialog::mouseMoveEvent(event);
}

void TfrmNew::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}

void TfrmNew::cmdSearchClick()
{
    if (!frmSearch)
        return;
    // The tip goes first, so that it does not stay up beside the search window.
    CloseFileTip();
    frmSearch->SetSearchKind(true, false, false);
    // The dialog ends only if the search returned mrOk and FFileName holds a path by then; after a
    // cancelled search it stays open.
    if (m_context.ShowForm(frmSearch) == mrOk && !FFileName.isEmpty()) {
        FNewProject = 0;
        done(mrOk);
    }
}

void TfrmNew::ShowFileTip(QTreeWidgetItem* item)
{
    if (!frmInfoTip || !item)
        return;
    // Noted before the tip is shown, so further moves over this row are ignored.
    FTipItem = item;
    const QString path = ItemPath(item);
    // The replacement runs over the joined text, so line ends inside the summary are converted
    // too. A summary must end with its own line break, or the Path line would continue its last
    // line.
    frmInfoTip->txt->setPlainText(QString(QStringLiteral("Name             : ") + item->text(colName) + u'\r'
                                          + GetRecentSummary(path) + QStringLiteral("Path               : ")
                                          + item->text(colFullFolder) + u'\r')
                                      .replace(u'\r', u'\n'));
    frmInfoTip->FFilePath = path;
    // However the tip is closed, pointing at the same row can then show it again. The callback
    // holds this dialog, which is why the destructor removes it.
    frmInfoTip->OnClosed = [this] { FTipItem = nullptr; };
    const QRect list = lsvRecentConfig->geometry();
    const QPoint listInDialog = lsvRecentConfig->mapTo(this, QPoint(0, 0));
    const QPoint at = mapToGlobal(QPoint(0, 0));
    QPoint place(listInDialog.x() + at.x() + list.width() + 20,
                 listInDialog.y() + at.y() + list.height() + grpNew->height() - 10);
    // Beside the list, but never off the screen.
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // On a screen from 0 to 1919 a tip 300 wide goes no further right than 1619. The inner max
        // keeps the upper bound from falling below the lower, which std::clamp does not allow; a
        // tip wider than the screen starts at its left edge.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - frmInfoTip->width())));
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - frmInfoTip->height())));
    }
    frmInfoTip->move(place);
    // A tip that is already up is only moved and given its new text.
    if (frmInfoTip->isHidden())
        frmInfoTip->show();
    // The keyboard stays with the list, so the arrow keys still move through the projects.
    lsvRecentConfig->setFocus();
}

void TfrmNew::CloseFileTip()
{
    if (frmInfoTip && frmInfoTip->isVisible())
        frmInfoTip->close();
    // Cleared here as well, for when no tip was visible and nothing was closed.
    FTipItem = nullptr;
}
