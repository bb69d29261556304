#pragma once
// The start dialog: a blank network or Lite project, a project filled from a panel, or an existing
// project from the recent list or an open dialog. It creates and opens nothing itself: it asks for
// the file, sets the project kind and leaves its choice in its fields for the New command.
#include <cstdint>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "platform/DragMove.h"

class IMainContext;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TfrmNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNew(IMainContext& context, QWidget* parent = nullptr);
    ~TfrmNew() override;

    // Rebuilds the recent list from Paths (recent order) and keeps the summaries stored for the
    // paths that have one: Summaries[i] belongs to SummaryPaths[i].
    void FillRecentLists(const QStringList& Paths, const QStringList& Summaries, const QStringList& SummaryPaths);
    // The folder the dialog's file choosers start in; empty when it does not exist.
    void SetDefaultFolder(const QString& Folder);
    QString GetRecentSummary(const QString& Path) const;

    void cmdOKClick();
    void cmdFindClick();
    void cmdCancelClick();
    // "Search...": the project file manager; its Open ends this dialog with the file it found.
    void cmdSearchClick();
    // The file tip for the recent item under the mouse.
    void ShowFileTip(QTreeWidgetItem* item);
    void CloseFileTip();
    // A "New" choice or the existing-project choice was made.
    void radNewClick();
    void radOpenExisitingArevlClick();
    // One step of the fade-in.
    void tmrFadeTimer();

    // The full path of a recent-list item.
    static QString ItemPath(const QTreeWidgetItem* item);

    QString FDefaultFolder;
    uint8_t FNewProject = 0;
    uint8_t FConnectToPanel = 0;
    QString FFileName;
    QStringList FRecentSummaries;
    QStringList FRecentSummaryPaths;
    // The recent item whose file tip is showing.
    QTreeWidgetItem* FTipItem = nullptr;
    // Whether the next showing fades the window in: only where the platform has window opacity,
    // and once a run, at the first showing.
    bool FFadeIn = false;

    QLabel* lblver = nullptr;
    QTabWidget* pgcNew = nullptr;
    QWidget* tabArvel = nullptr;
    QGroupBox* grpNew = nullptr;
    QGroupBox* grpExisting = nullptr;
    QButtonGroup* radChoice = nullptr;
    QRadioButton* radBlankConfig = nullptr;
    QRadioButton* radBlankEcon = nullptr;
    QRadioButton* radConfigUpload = nullptr;
    QRadioButton* radOpenExisitingArevl = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lsvRecentConfig = nullptr;
    QCheckBox* chkQuick = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrFade = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildComponents();
    void setExistingChoice(bool existing);
    void fitRecentColumns();
    void makeOpaque();
    void colourChoices(const QRadioButton* hovered);
    void showNotFound(const QString& path);
    void endWith(const QString& fileName);

    IMainContext& m_context;
    int m_fadeStep = 0;
    TDragMove m_drag;
};

extern TfrmNew* frmNew;

// The start dialog's save dialog, also used by the task pane: the file for a new project in
// `folder`, with ".avl" added to a name without extension; empty when the user cancelled.
QString ChooseNewProjectFile(QWidget* parent, const QString& folder);
// The open dialog's filter and the save dialog's.
QString ExistingProjectFilter();
QString NewProjectFilter();
// Messages the dialog shows, also shown where a recent project has gone before it was opened.
QString ProjectNotFoundText(const QString& path);
