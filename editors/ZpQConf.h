#pragma once
// The quick loop grid: the zone and location text of every listed sub-address of one panel, one
// grid per loop, edited in bulk instead of point by point. The window owns no configuration: the
// main window fills it, shows it and writes the rows back into the sub-device records.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

// One listed sub-address.
struct RLoopDevice {
    int Address = 0;
    int SubAddress = 0;
    QString DeviceTypeName;
    QString SubTypeName;
    int Zone = 0;
    QString LocationText;
    int SubDeviceKey = 0;
};

// The number formed by the first run of decimal digits in a text; kNoNumber when it holds none,
// kNumberTooLarge when the run does not fit an int.
inline constexpr int kNoNumber = -1;
inline constexpr int kNumberTooLarge = -2;
int NumberInText(const QString& text);
// Row k of a series that starts at `first` (found in `text`) and moves by `step`; the text unchanged
// when there is no series (first -1 or step 0).
QString SeriesText(const QString& text, int first, int step, int k);

class TQConfDelegate;
class TQConfReplaceDialog;

class TfrmQConf : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLoops = 4;
    enum Column { colAddress = 0, colDeviceType, colSubType, colZone, colLocationText, kColumns };

    explicit TfrmQConf(QWidget* parent = nullptr);
    ~TfrmQConf() override;

    // ---- Filling and reading back (the main window's bridge) ----
    void ClearGrids();
    void SetPanel(const QString& name, int loopCount);
    void AddLoopDevice(int loop, int address, int subAddress, int zone, const QString& deviceTypeName,
                       const QString& subTypeName, const QString& locationText, int subDeviceKey);
    QWidget* LoopTab(int index);  // caller sets the caption via SetLoopTabCaption
    void SetLoopTabCaption(int index, const QString& caption);
    QString LoopTabCaption(int index) const;
    bool IsTabShown(int index) const;
    bool IsModified() const;
    void MarkModified();
    // The zone of the row with that sub-device key (1 for a stored 0 in single-panel mode); 0 when
    // no row has it.
    int GetZone(int loop, int subDeviceKey) const;
    QString GetLocationText(int loop, int subDeviceKey) const;
    // Whether a row of that loop stands for the sub-device (sub-addresses without one keep theirs).
    bool HasLoopRow(int loop, int subDeviceKey) const;
    // The row of that sub-device, in one look, for a store; nullptr when no row has it.
    const RLoopDevice* StoredRow(int loop, int subDeviceKey) const;
    // The zone a store writes for the row: what GetZone answers.
    int StoredZone(const RLoopDevice& row) const;
    // Sorts the loop's rows by the sort column and shows them; a loop without rows (or a hidden
    // tab) shows "No Devices Fitted" instead.
    void FillLoopGrid(int loop);
    QTableWidget* LoopGrid(int loop) const;
    QTableWidget* ActiveGrid() const;
    int ActiveLoop() const;
    // The row list of a loop. Table row i shows entry i: the grid's header row is the table's
    // horizontal header, so the header row of a row count is not a table row.
    std::vector<RLoopDevice>& LoopRows(int loop);
    QComboBox* cmbPanel = nullptr;  // the panel chooser (filled by the bridge)
    // Set by the bridge: stores the shown panel, clears, fills the chosen one.
    std::function<void(int nodeNumber)> OnPanelChange;

    // ---- Loop export file (ZpQConfFile.cpp) ----
    void mnuExportLoopsClick();
    void mnuImportLoopsClick();
    void ImportRow(QTableWidget* grid, int row, const QString& a, const QString& z, const QString& l);

    // ---- Window ----
    // What opening does: the grids shown, the chooser shown unless in single-panel mode, the
    // first zone cell current. Runs on every show.
    void FormShow();
    void pgcQConfChange();
    void cmbPanelChange();
    // Back: refuses while a shown grid has an empty zone cell, else closes with OK.
    void cmdBackClick();
    // Sort column 0..4 (Address, Device Type, Sub type, Zone, Location Text).
    void SortBy(int column);
    int SortColumn() const { return m_sortColumn; }
    static void SortLoopRows(std::vector<RLoopDevice>& rows, int column);
    static bool CompareLoopRows(const RLoopDevice& a, const RLoopDevice& b, int column);

    // ---- Stores of one cell (one per edit) ----
    // The row's entry gets the zone, and a "SOM" partner row too. False when the zone was refused.
    bool SetRowZone(int loop, int row, int zone);
    void SetRowLocationText(int loop, int row, const QString& text);
    // The typed text of a cell, checked and stored as a user's edit would be.
    void CellEdited(int row, int column, const QString& text);
    // A key pressed in the active grid or its editor: whether the last key was an ordinary one,
    // which keeps the cursor where it is after a "SOM" partner's zone was stored.
    void GridKeyPressed(int key);

    // ---- Tools ----
    bool UpdateFillCommands();
    void FillSelection(bool series);
    void cmdRepClick();
    void ReplaceReplace(const QString& find, const QString& replace);
    void actCopyExecute();
    void actCutExecute();
    void actPasteExecute();
    void actPrintExecute();

    QTabWidget* pgcQConf = nullptr;
    QLabel* pnlCharsLeft = nullptr;
    std::array<QLabel*, 4> stbPanels{};  // panel name, tab caption, row address, "Modified"
    QLabel* lblPanel = nullptr;
    QAction* actCopy = nullptr;
    QAction* actCut = nullptr;
    QAction* actPaste = nullptr;
    QAction* actPrint = nullptr;
    QAction* actFill = nullptr;        // tool button and Edit > Fill
    QAction* actSeriesFill = nullptr;  // tool button and Edit > Series Fill
    QAction* actReplace = nullptr;
    QAction* actExport = nullptr;
    QAction* actImport = nullptr;
    QAction* actBack = nullptr;
    QMenu* mnuSort = nullptr;
    std::array<QAction*, kColumns> mnuSortBy{};
    QMenu* popGrid = nullptr;  // the grids' pop-up menu: Copy, Cut, Paste
    QStringList PrivateClipboard;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TQConfDelegate;
    struct TLoopView {
        QWidget* Tab = nullptr;
        QStackedWidget* Stack = nullptr;
        QTableWidget* Grid = nullptr;
        QLabel* NoDevices = nullptr;
        bool Shown = false;
        std::vector<RLoopDevice> Rows;
        // Sub-device key -> index into Rows (the first row of a key answers for it), a table over
        // the keys' span from KeyBase: a store looks up every row, and a hash's look cost more than
        // the write it serves. Made again when rows are added or move.
        mutable std::vector<int> RowOfKey;
        mutable int KeyBase = 0;
        mutable bool IndexStale = false;
    };
    // The index of the row of that key in the loop's rows, -1 for none.
    int RowOfKey(int loop, int subDeviceKey) const;
    void BuildWindow();
    QTableWidget* MakeGrid(int loop);
    // Empties a grid, its cells kept as spares; a cell with the text and flags, a spare if there is
    // one. Every fill replaces every cell, and making and freeing thousands of them each time costs
    // as much as the rest of the fill.
    void EmptyGrid(QTableWidget* grid);
    QTableWidgetItem* Cell(const QString& text, Qt::ItemFlags flags);
    void RebuildIndex(int loop);
    static void SetCellText(QTableWidget* grid, int row, int column, const QString& text);
    static QString CellText(const QTableWidget* grid, int row, int column);
    // The zone text a row shows: what GetZone will answer.
    static QString ZoneText(int zone);
    // The zone a text gives, or nothing with the user told why. The tools pass over a text that
    // is no zone number without a word (`sayNotANumber` false); a number too high is always said.
    std::optional<int> CheckedZone(const QString& text, bool sayNotANumber = true);
    // After a "SOM" row's zone was stored with its partner's, the cursor moves on past the pair
    // unless an ordinary key was the last one pressed.
    void FollowPartner(int loop, int row);
    void ShowFirstZoneCell();
    // The characters-left panel counts down the location text of the row in focus, and follows
    // one being typed.
    void ShowCharsLeft(const QString& text);
    void ShowCharsLeftOfCurrentRow();
    // A location text being typed: the counter follows it; the text the editor keeps.
    QString LocationTextTyped(const QString& text);
    void CurrentCellChanged(int row, int column);
    int PartnerRow(int loop, int row) const;
    QString PrintLine(const QTableWidget* grid, int row) const;
    bool PrintList();
    QLineEdit* OpenEditor() const;

    std::array<TLoopView, kLoops> m_loops;
    std::vector<std::unique_ptr<QTableWidgetItem>> m_spareCells;
    int m_sortColumn = 0;
    bool m_modified = false;
    bool m_inCellEdit = false;  // a message box of an edit moves the focus: the editor's second commit is ignored
    bool m_typing = false;      // the last key pressed in a grid was an ordinary key
    TQConfReplaceDialog* m_replace = nullptr;
};

extern TfrmQConf* frmQConf;
