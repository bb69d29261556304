#pragma once
// The task pane: a small panel of links floating inside the main window near its top right corner,
// offering the common first steps. It can be dragged about inside the window, rolled up to its
// title bar, snapped to the tool bar or closed; the main window decides when it shows and which of
// its sections it offers.
#include <cstdint>
#include <functional>
#include <vector>

#include <QFrame>
#include <QPoint>

#include "platform/DragMove.h"

class IMainContext;
class QCheckBox;
class QLabel;
class QToolButton;

class TfrmTaskPane : public QFrame {
    Q_OBJECT
public:
    // `parent` is the main window, whose client area the pane keeps inside.
    TfrmTaskPane(IMainContext& context, QWidget* parent);

    void ShowSections(bool New, bool Add, bool Tools, bool Options);
    void ExpandPane();
    void KeepInsideMainWindow();
    void NewProject(bool Lite, bool SinglePanel);
    void cmddownClick();
    void cmdupClick();
    void cmdCloseClick();
    void chkShowClick();
    // The links.
    void lblopenavlClick();
    void lblnewavlClick();
    void lblnewliteClick();
    void lbladdpnlClick();
    void lbladddevClick();
    void lbladdiomodClick();
    void lblCeClick();
    void lblSaveClick();
    void lblflashClick();
    void lblHelpClick();
    // The online help, which the window's help commands show.
    std::function<void()> OnOnlineHelp;
    // The main window has been resized: the pane stays inside it.
    void MainWindowResized();

    // The pane's left and top inside the main window's client area (below its menu bar).
    QPoint ClientPos() const;
    void MoveInClient(QPoint at);
    // The main window's outer width and height.
    QSize MainWindowSize() const;

    uint8_t FSnapped = 0;

    QFrame* bvlTop = nullptr;
    QLabel* lbltasks = nullptr;
    QWidget* pnlUp = nullptr;
    QWidget* pnlDown = nullptr;
    QWidget* pnlClose = nullptr;
    QToolButton* cmdup = nullptr;
    QToolButton* cmddown = nullptr;
    QToolButton* cmdClose = nullptr;
    QWidget* pnlBak = nullptr;
    QWidget* pnlleft = nullptr;
    QWidget* pnlright = nullptr;
    QLabel* imgtopclick = nullptr;
    QWidget* pnlcenter = nullptr;
    QWidget* pnlNew = nullptr;
    QWidget* pnlAdd = nullptr;
    QWidget* pnltools = nullptr;
    QWidget* pnlOpt = nullptr;
    QLabel* lblopenavl = nullptr;
    QLabel* lblnewavl = nullptr;
    QLabel* lblnewlite = nullptr;
    QLabel* lbladdpnl = nullptr;
    QLabel* lbladddev = nullptr;
    QLabel* lbladdiomod = nullptr;
    QLabel* lblCe = nullptr;
    QLabel* lblflash = nullptr;
    QLabel* lblSave = nullptr;
    QLabel* lblHelp = nullptr;
    QCheckBox* chkShow = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildComponents();
    QWidget* addSection(QWidget* parent, const char* name, const QString& title);
    QLabel* addLink(QWidget* section, const char* name, const QString& caption, const QString& hint,
                    void (TfrmTaskPane::*handler)());
    void setPaneSize(int width, int height);
    void placeButtons(int up, int down, int close);
    int clientTop() const;
    bool dragEvent(QEvent* event);

    struct TLink {
        QLabel* Label;
        void (TfrmTaskPane::*Handler)();
    };

    IMainContext& m_context;
    std::vector<TLink> m_links;
    std::vector<QWidget*> m_dragSurfaces;
    TDragMove m_drag;
};
