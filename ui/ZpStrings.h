#pragma once
// The shared list window: a heading and a read-only list of lines, for where-used lists, repair
// reports and the items reading from panels added. Callers choose its buttons before showing it.
#include <cstdint>

#include <QDialog>

class IMainContext;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmStrings : public QDialog {
    Q_OBJECT
public:
    // Delete runs its commands through `context`; without one it only closes.
    explicit TfrmStrings(QWidget* parent = nullptr, IMainContext* context = nullptr);

    void Clear();
    // Sets the heading and allows the Delete button to delete again.
    void SetMessage(const QString& text);
    void AddLine(const QString& text);
    // A report to read and close: the heading, the lines and the Close button alone. A line that
    // starts with a blank is an item of the line above it that does not: the items show in the
    // normal weight under their heading in bold. From line `notesFrom` on (none when negative) the
    // lines are notes, which need no action: they show in the ordinary text colour, the failures
    // above them in red.
    void SetReport(const QString& heading, const QStringList& lines, qsizetype notesFrom = -1);
    void SetDeleteKind(uint8_t kind) { FDeleteKind = kind; }
    void SetDeleteAllowed(uint8_t allowed) { FDeleteAllowed = allowed; }
    QStringList Lines() const;
    void cmdRemoveClick();

    QLabel* lblMsg = nullptr;
    QPlainTextEdit* rtfStrings = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdcancel = nullptr;

    uint8_t FDeleteKind = 0;     // 1 the selected loop device, 0 the selected I/O module
    uint8_t FDeleteAllowed = 0;  // 1 when Delete may go on to delete the item

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static constexpr int kBaseWidth = 429;
    static constexpr int kBaseHeight = 412;
    // Widens the window, from its own width up to the screen's, until its widest line fits.
    void FitWidestLine();
    // Makes the window, from its own height up to most of the screen's, as tall as its lines need.
    void FitLines();
    void SetItemsApart();
    void ShowAsNotes(qsizetype from);
    // What the window spends beside the text across: its margins, the list's frame and margins, the
    // caret and the scroll bar that a long list shows.
    int WidthAroundText() const;

    IMainContext* m_context = nullptr;
    QPoint m_dragFrom;
};

extern TfrmStrings* frmStrings;

// The one list window, made over the main window the first time a command needs it.
TfrmStrings& ListWindow(IMainContext& context);
