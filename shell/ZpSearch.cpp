/*
 * Finds project files below a folder and lets the user open, rename or delete one. A search walks
 * the folder tree depth first and lets the window handle its events after each folder, so a click
 * on Cancel can reach it halfway. What it found becomes rows that hold folder and name as text,
 * and the later actions build the path back from these, which is why folders keep their final
 * slash throughout. The chosen path and the quick-load tick travel through the start dialog, which
 * this window refers to and must not outlive. SetSearchKind has to fill the pattern box before a
 * search can match anything.
 */
#include "shell/ZpSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/InputBox.h"
#include "platform/LocaleText.h"
#include "platform/RecycleBin.h"
#include "platform/ShellLaunch.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "shell/ZpNew.h"
#include "shell/ZpProjectFiles.h"
#include "shell/ZpRecentProjects.h"

// SearchForFiles does nothing while this is null.
TfrmSearch* frmSearch = nullptr;

namespace {
// The values are column indexes of ListView and must keep the order of the header labels set in
// buildComponents.
enum Column { colName = 0, colFolder = 1, colSize = 2, colOpened = 3 };
constexpr int kDesignWidth = 700;
constexpr int kDesignHeight = 459;

// Text order that folds only the letters a to z, as the list's sort always did.
int compareFoldingAscii(const QString& a, const QString& b)
{
    // Folding goes to upper case, 'a' (97) to 'A' (65), so '_' (95) sorts after all the letters a
    // to z. An accented letter is left as it is and differs from its capital.
    const auto fold = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold(a[i]);
        const char16_t y = fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With the common part equal the shorter text comes first: "Plant" before "Plant2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A row sorts by the column last clicked.
class TSearchRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // sortItems sets the sort column that is read here, so one comparison serves all four columns.
    // A row that is in no tree compares by its name.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return compareFoldingAscii(text(column), other.text(column)) < 0;
    }
};

// `folder` must end in "/", since paths are made by plain joining. `stopped` is shared by the
// whole recursion: once it is set, each level returns without entering its remaining sub-folders,
// and `found` keeps what was gathered up to then.
void walk(const QString& folder, const QRegularExpression& match, const std::function<bool()>& stop,
          QList<TFoundFile>& found, bool& stopped)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                    QDir::Name | QDir::IgnoreCase);
    QStringList folders;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A link to a folder is dropped here and not tested as a file either. Following one
            // that points back to a parent would make the walk go round in circles.
            if (!entry.isSymLink())
                folders.append(entry.fileName());
        } else if (match.match(entry.fileName()).hasMatch()) {
            found.append({folder, entry.fileName(), entry.size(), entry.lastModified()});
        }
    }
    // Asked after the folder's own files are in and before any sub-folder is entered, so a single
    // large folder is always read to its end before a stop takes effect.
    if (stop && stop()) {
        stopped = true;
        return;
    }
    for (const QString& name : folders) {
        walk(folder + name + u'/', match, stop, found, stopped);
        if (stopped)
            return;
    }
}
}  // namespace

// An empty root gives an empty result; without that test the added slash would turn it into "/"
// and the whole file system would be walked.
QList<TFoundFile> SearchProjectFiles(const QString& root, const QString& pattern, const std::function<bool()>& stop)
{
    QList<TFoundFile> found;
    if (root.isEmpty())
        return found;
    // The converted wildcard is anchored at both ends: "*.avl" takes "Plant.AVL" but not
    // "Plant.avl.bak". An empty pattern matches no file name.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    bool stopped = false;
    walk(root.endsWith(u'/') ? root : root + u'/', match, stop, found, stopped);
    return found;
}

QString FileSizeText(qint64 bytes)
{
    return QString::number(bytes / 1024) + QStringLiteral(" KB");
}

TfrmSearch::TfrmSearch(IMainContext& context, TfrmNew& start, QWidget* parent)
    : QDialog(parent), m_context(context), m_start(start)
{
    buildComponents();
}

// Creates the widgets first and connects them last, so that no slot can run while a button it uses
// is still missing.
void TfrmSearch::buildComponents()
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Config File Manager"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(kDesignWidth, kDesignHeight);
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(QStringLiteral("Search for Configuration Files"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setAutoFillBackground(true);
    QPalette white = heading->palette();
    white.setColor(QPalette::Window, Qt::white);
    heading->setPalette(white);
    QFont big = heading->font();
    big.setPixelSize(19);
    heading->setFont(big);
    heading->setMinimumHeight(47);
    heading->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(heading);

    auto* pnltop = new QHBoxLayout;
    pnltop->addWidget(new QLabel(QStringLiteral("Search for:"), this));
    cmbsearch = new QComboBox(this);
    cmbsearch->setObjectName(QStringLiteral("cmbsearch"));
    cmbsearch->setMinimumWidth(67);
    pnltop->addWidget(cmbsearch);
    cmdLook = new QPushButton(QStringLiteral("Look in:"), this);
    cmdLook->setObjectName(QStringLiteral("cmdLook"));
    cmdLook->setToolTip(QStringLiteral("Click to Select a Directory"));
    // Auto-default is turned off for each button of this dialog, so Enter does not press one by
    // itself.
    cmdLook->setAutoDefault(false);
    pnltop->addWidget(cmdLook);
    lbllook = new QLabel(QStringLiteral("C:\\"), this);
    lbllook->setObjectName(QStringLiteral("lbllook"));
    lbllook->setWordWrap(true);
    pnltop->addWidget(lbllook, 1);
    cmdSearch = new QPushButton(QStringLiteral("Search Now"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setToolTip(QStringLiteral("Click to Search"));
    QFont bold = cmdSearch->font();
    bold.setBold(true);
    cmdSearch->setFont(bold);
    cmdSearch->setAutoDefault(false);
    pnltop->addWidget(cmdSearch);
    layout->addLayout(pnltop);

    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setColumnCount(4);
    ListView->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("In Folder"), QStringLiteral("Size"),
                               QStringLiteral("Last Opened")});
    ListView->setColumnWidth(colName, 180);
    ListView->setColumnWidth(colFolder, 260);
    ListView->setColumnWidth(colSize, 70);
    ListView->setColumnWidth(colOpened, 120);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list never has sorting enabled, so its header must be made clickable by hand; otherwise
    // sectionClicked is not sent and a click on a heading does not sort.
    ListView->header()->setSectionsClickable(true);
    layout->addWidget(ListView, 1);

    auto* pnlbtm = new QHBoxLayout;
    chkQuick = new QCheckBox(QStringLiteral("Quick Load"), this);
    chkQuick->setObjectName(QStringLiteral("chkQuick"));
    pnlbtm->addWidget(chkQuick);
    // Sets the member through the reference `b`, so the pointers used by enableFileButtons and the
    // connections below are valid once the five calls have run.
    const auto button = [this, pnlbtm](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        pnlbtm->addWidget(b);
    };
    button(cmdopenfld, "cmdopenfld", QStringLiteral("Open Folder"));
    button(cmddel, "cmddel", QStringLiteral("Delete File"));
    button(cmdrename, "cmdrename", QStringLiteral("Rename File"));
    pnlbtm->addStretch();
    button(cmdopen, "cmdopen", QStringLiteral("Open"));
    button(cmdcancel, "cmdcancel", QStringLiteral("Cancel"));
    layout->addLayout(pnlbtm);
    enableFileButtons(false);

    connect(cmdLook, &QPushButton::clicked, this, &TfrmSearch::cmdLookClick);
    connect(cmdSearch, &QPushButton::clicked, this, &TfrmSearch::cmdSearchClick);
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TfrmSearch::ListViewChange);
    connect(ListView->header(), &QHeaderView::sectionClicked, this, &TfrmSearch::ListViewColumnClick);
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdopenClick(); });
    connect(cmdopen, &QPushButton::clicked, this, &TfrmSearch::cmdopenClick);
    connect(cmdcancel, &QPushButton::clicked, this, &TfrmSearch::cmdcancelClick);
    connect(chkQuick, &QCheckBox::toggled, this, &TfrmSearch::chkQuickClick);
    connect(cmdopenfld, &QPushButton::clicked, this, &TfrmSearch::cmdopenfldClick);
    connect(cmddel, &QPushButton::clicked, this, &TfrmSearch::cmddelClick);
    connect(cmdrename, &QPushButton::clicked, this, &TfrmSearch::cmdrenameClick);
}

// The box gets a single pattern, so only the first flag can select one. With (false, true, false)
// index 1 is not below the count of 1, the index becomes -1, the text is empty and a search finds
// nothing. When several flags are set the last one decides.
void TfrmSearch::SetSearchKind(bool SelectFirst, bool SelectSecond, bool SelectThird)
{
    cmbsearch->clear();
    cmbsearch->addItem(gProtocolUEnabled ? QStringLiteral("*.avw") : QStringLiteral("*.avl"));
    cmbsearch->setCurrentIndex(-1);
    const bool select[] = {SelectFirst, SelectSecond, SelectThird};
    for (int i = 0; i < 3; ++i)
        if (select[i])
            cmbsearch->setCurrentIndex(i < cmbsearch->count() ? i : -1);
}

void TfrmSearch::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the window appears with its list already emptied and its
    // folder set.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmSearch::FormShow()
{
    // If this changes the box, chkQuickClick runs and writes the same value back to the start
    // dialog.
    chkQuick->setChecked(m_start.chkQuick->isChecked());
    ListView->clear();
    enableFileButtons(false);
    // Before the start dialog has been prepared it has no folder: the default project folder then.
    FDirectory = m_start.FDefaultFolder.isEmpty() ? m_context.Settings().FDefFolder : m_start.FDefaultFolder;
    // FDirectory keeps forward slashes, as the walk joins with them; only the label gets the
    // platform's separators.
    lbllook->setText(QDir::toNativeSeparators(FDirectory));
}

void TfrmSearch::enableFileButtons(bool on)
{
    for (QPushButton* b : {cmdopen, cmdopenfld, cmddel, cmdrename})
        b->setEnabled(on);
}

// A cancelled choice gives an empty folder and leaves both the old folder and the list alone. A
// real choice starts the search at once.
void TfrmSearch::cmdLookClick()
{
    const QString folder = ChooseFolder(this, QStringLiteral("Select Folder..."), FDirectory);
    if (folder.isEmpty())
        return;
    FDirectory = folder;
    lbllook->setText(QDir::toNativeSeparators(folder));
    cmdSearchClick();
}

void TfrmSearch::cmdSearchClick()
{
    ListView->clear();
    enableFileButtons(false);
    // While a search runs, processEvents can deliver another click on the search button.
    // m_searching ends that second call here, so two walks never overlap.
    if (FDirectory.isEmpty() || m_searching)
        return;
    m_searching = true;
    // Cancel sets m_stop even when no search is running, so it has to be cleared here or the next
    // search would end after its first folder.
    m_stop = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window stays alive between folders; Cancel or the end of the program stops the walk.
    const QList<TFoundFile> found = SearchProjectFiles(FDirectory, cmbsearch->currentText(), [this] {
        QApplication::processEvents();
        return m_stop || ApplicationTerminated();
    });
    QApplication::restoreOverrideCursor();
    m_searching = false;
    // A cancelled search drops its partial result, and the list stays empty as cleared above.
    if (m_stop)
        return;
    // Keeps the rows in the order of the walk, folder by folder, until a heading is clicked.
    ListView->setSortingEnabled(false);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(found.size());
    for (const TFoundFile& f : found) {
        // Made without a parent; addTopLevelItems hands the rows to the list, whose clear()
        // deletes them at the next search or showing.
        auto* row = new TSearchRow;
        row->setText(colName, f.Name);
        row->setText(colFolder, f.Folder);
        row->setText(colSize, FileSizeText(f.Size));
        // This column is filled from the file's modification time, converted to local time.
        row->setText(colOpened, DateTimeText(f.Modified.toLocalTime()));
        rows.append(row);
    }
    ListView->addTopLevelItems(rows);
    // The hint text separates its lines with '\r', but a tooltip breaks at '\n', hence the
    // replacement; trimmed() then drops the last break.
    for (QTreeWidgetItem* row : rows)
        row->setToolTip(colName, ListViewInfoTip(row).replace(u'\r', u'\n').trimmed());
}

void TfrmSearch::ListViewChange()
{
    enableFileButtons(selectedRow() != nullptr);
}

// The order is ascending on each click; a second click on the same heading does not reverse it.
void TfrmSearch::ListViewColumnClick(int column)
{
    FSortColumn = column;
    ListView->sortItems(column, Qt::AscendingOrder);
}

QString TfrmSearch::ListViewInfoTip(const QTreeWidgetItem* item) const
{
    if (!item)
        return QString();
    return QStringLiteral("Name             : ") + item->text(colName) + u'\r' + m_start.GetRecentSummary(rowPath(item))
           + QStringLiteral("Path               : ") + item->text(colFolder) + u'\r';
}

QTreeWidgetItem* TfrmSearch::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString TfrmSearch::rowPath(const QTreeWidgetItem* item)
{
    // Needs no separator because the folder text ends in "/": "C:/Jobs/" and "Plant.avl" give
    // "C:/Jobs/Plant.avl".
    return item->text(colFolder) + item->text(colName);
}

void TfrmSearch::showError(const QString& text)
{
    m_context.Message(text, TMsgDlgType::mtError, mbOK);
}

void TfrmSearch::cmdopenClick()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString path = rowPath(row);
    // The file may have gone since the search. The window then stays open, so that another row can
    // be chosen.
    if (!QFileInfo(path).isFile()) {
        showError(ProjectNotFoundText(path));
        return;
    }
    // Must be set before done(): the caller reads FFileName as soon as it gets mrOk.
    m_start.FFileName = path;
    done(mrOk);
}

// When a search is running, this is called from inside its processEvents. The window closes now,
// and the walk returns once the stop function is back.
void TfrmSearch::cmdcancelClick()
{
    // A search still running stops first.
    m_stop = true;
    done(mrCancel);
}

// cmdcancelClick ends with done() and not reject(), so this does not call itself.
void TfrmSearch::reject()
{
    cmdcancelClick();
}

void TfrmSearch::chkQuickClick()
{
    m_start.chkQuick->setChecked(chkQuick->isChecked());
}

void TfrmSearch::cmdopenfldClick()
{
    if (const QTreeWidgetItem* row = selectedRow())
        ShellExecuteOpen(row->text(colFolder), QString(), QString());
}

void TfrmSearch::cmddelClick()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString path = rowPath(row);
    if (SendToRecycleBin(path, this) == kTrashFailed)
        showError(TrashFailedText(path));
    // The row goes by whether the file still exists, not by the result of the call: a file that
    // was kept keeps its row, and one that had already vanished loses it. The path was copied
    // before, as deleting the row destroys its texts.
    if (!QFileInfo::exists(path))
        delete row;
}

void TfrmSearch::cmdrenameClick()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString caption = row->text(colName);
    const QString oldPath = rowPath(row);
    const QString ext = LowerFileExt(caption);
    // Cuts four characters, the length of ".avl" or ".avw", so "Plant.avl" is offered as "Plant".
    // The lower bound of 0 covers names shorter than that. The extension is put back below and is
    // not the user's to change.
    QString entered = caption.left(std::max<qsizetype>(0, caption.size() - 4));
    if (!InputQuery(this, QStringLiteral("Enter New Name"), QStringLiteral("File Name"), entered))
        return;
    // An empty name, or a file that has gone meanwhile, ends the rename without a message.
    if (entered.trimmed().isEmpty() || !QFileInfo::exists(oldPath))
        return;
    // A slash would make the rename a move into another folder, and the row's folder text would no
    // longer be true.
    if (entered.contains(u'/') || entered.contains(QChar(0))) {
        showError(QStringLiteral("\"") + entered + QStringLiteral("\" is not a valid file name."));
        return;
    }
    const QString newPath = row->text(colFolder) + entered + ext;
    // QFile::rename does not overwrite an existing file either; testing first allows a message
    // that gives the reason.
    if (QFileInfo::exists(newPath)) {
        showError(QStringLiteral("A file named \"") + entered + ext + QStringLiteral("\" already exists."));
        return;
    }
    if (!QFile::rename(oldPath, newPath)) {
        showError(QStringLiteral("Unable to rename the file \"") + oldPath + QStringLiteral("\"."));
        return;
    }
    // Only the name changes, so rowPath gives the new path from here on.
    row->setText(colName, entered + ext);
}

// Asks about unsaved work before the window opens, but closes the project only after a file was
// chosen, so cancelling the search leaves it open.
void SearchForFiles(IMainContext& context)
{
    if (!frmSearch || !frmNew || !context.ProjectFiles().QuerySaveProject())
        return;
    frmSearch->SetSearchKind(true, false, false);
    if (context.ShowForm(frmSearch) != mrOk)
        return;
    // Copied before the project is closed and the next one opened, so later changes to the start
    // dialog's field do not matter.
    const QString file = frmNew->FFileName;
    context.ProjectFiles().CloseProject();
    context.ProjectFiles().OpenProject(file, frmSearch->chkQuick->isChecked());
    // A file that failed to open is not offered again under File > Reopen.
    if (context.ProjectFiles().FProjectOpen)
        context.Recent().AddRecentProject(file);
    context.Recent().ShowStartPage();
}
