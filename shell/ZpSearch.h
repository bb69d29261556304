#pragma once
// The project file manager: searches a folder and its sub-folders for project files, lists them,
// and opens one, opens its folder, moves it to the trash or renames it. The start dialog's
// "Search..." and the File menu's "Search for Files..." run it; both read the chosen file from the
// start dialog's FFileName.
#include <functional>

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class IMainContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmNew;

// One file the search found.
struct TFoundFile {
    QString Folder;  // ends in "/"
    QString Name;
    qint64 Size = 0;
    QDateTime Modified;
};

// Depth first from `root`: in each folder its files that match `pattern` (ignoring case), by name,
// then its sub-folders, by name. Folders that are links are not followed; folders that cannot be
// read are passed over. `stop`, asked after each folder, ends the walk early.
QList<TFoundFile> SearchProjectFiles(const QString& root, const QString& pattern, const std::function<bool()>& stop);

// "0 KB" for 1023 bytes: whole kilobytes, rounded down.
QString FileSizeText(qint64 bytes);

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    TfrmSearch(IMainContext& context, TfrmNew& start, QWidget* parent = nullptr);

    void SetSearchKind(bool SelectFirst, bool SelectSecond, bool SelectThird);
    void FormShow();
    void cmdLookClick();
    void cmdSearchClick();
    void ListViewChange();
    void ListViewColumnClick(int column);
    // The row's hint: its name, the summary stored for it, its folder.
    QString ListViewInfoTip(const QTreeWidgetItem* item) const;
    void cmdopenClick();
    void cmdcancelClick();
    void chkQuickClick();
    void cmdopenfldClick();
    void cmddelClick();
    void cmdrenameClick();

    // The folder to search (the folder browser's choice).
    QString FDirectory;
    int FSortColumn = 0;

    QComboBox* cmbsearch = nullptr;
    QPushButton* cmdLook = nullptr;
    QLabel* lbllook = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* ListView = nullptr;
    QCheckBox* chkQuick = nullptr;
    QPushButton* cmdopenfld = nullptr;
    QPushButton* cmddel = nullptr;
    QPushButton* cmdrename = nullptr;
    QPushButton* cmdopen = nullptr;
    QPushButton* cmdcancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // The close box and Escape stop a running search too.
    void reject() override;

private:
    void buildComponents();
    void enableFileButtons(bool on);
    QTreeWidgetItem* selectedRow() const;
    static QString rowPath(const QTreeWidgetItem* item);
    void showError(const QString& text);

    IMainContext& m_context;
    TfrmNew& m_start;
    bool m_searching = false;
    bool m_stop = false;
};

extern TfrmSearch* frmSearch;

// File > "Search for Files...": the file manager, then the chosen project opened in place of the
// current one.
void SearchForFiles(IMainContext& context);
