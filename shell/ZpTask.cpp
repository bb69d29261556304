/*
 * Builds and runs the floating task pane inside the main window: a title bar with small buttons
 * over a body of links that call the program's commands. Mouse input for the links and for
 * dragging comes through one event filter. The pane is at full size, rolled up in place or snapped
 * to the right edge, and its height together with FSnapped tells which. Expanding, snapping,
 * dragging and a resize of the main window end in a clamp that keeps the pane inside, with
 * positions counted from below the menu bar.
 */
#include "shell/ZpTask.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "cause_effect/ZpCECommands.h"
#include "comms/ZpPanelCommands.h"
#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"
#include "shell/ZpNew.h"
#include "shell/ZpProjectFiles.h"
#include "shell/ZpRecentProjects.h"

namespace {
constexpr int kFullWidth = 210;
constexpr int kFullHeight = 430;
constexpr int kRolledWidth = 62;
// Also serves as the mark of the rolled-up state: cmddownClick compares the pane's height with it.
// It must stay smaller than kFullHeight.
constexpr int kRolledHeight = 22;
constexpr int kTitleHeight = 20;
constexpr int kMarginWidth = 15;
constexpr int kButtonSize = 16;
const QColor kNavy(0, 0, 128);

// Works on a copy of the widget's own palette and sets it back, so the other colour roles are
// kept.
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

QWidget* tooltipPanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    setColour(panel, QPalette::Window, panel->palette().color(QPalette::ToolTipBase));
    return panel;
}
}  // namespace

TfrmTaskPane::TfrmTaskPane(IMainContext& context, QWidget* parent) : QFrame(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmTask"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    // The order matters: ExpandPane moves and shows widgets that buildComponents creates, and the
    // parent's events may reach the filter only after both, since a resize handler places those
    // widgets too.
    buildComponents();
    ExpandPane();
    // The main window moves the pane back inside whenever it changes size.
    if (parent)
        parent->installEventFilter(this);
}

void TfrmTaskPane::buildComponents()
{
    bvlTop = new QFrame(this);
    bvlTop->setObjectName(QStringLiteral("bvlTop"));
    bvlTop->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bvlTop->setAutoFillBackground(true);
    setColour(bvlTop, QPalette::Window, QColor(49, 106, 197));
    lbltasks = new QLabel(QStringLiteral("Tasks"), bvlTop);
    lbltasks->setObjectName(QStringLiteral("lbltasks"));
    QFont bold = lbltasks->font();
    bold.setBold(true);
    lbltasks->setFont(bold);
    setColour(lbltasks, QPalette::WindowText, Qt::white);
    lbltasks->move(6, 2);
    lbltasks->adjustSize();

    // Makes a button inside a small holder widget. The holder is returned, as it is what gets
    // moved, raised and hidden; the button itself is handed back through `made`.
    const auto titleButton = [this](const char* panel, const char* button, QStyle::StandardPixmap glyph,
                                    const QString& hint, void (TfrmTaskPane::*handler)(), QToolButton*& made) {
        auto* holder = new QWidget(this);
        holder->setObjectName(QLatin1String(panel));
        holder->resize(kButtonSize, kButtonSize);
        made = new QToolButton(holder);
        made->setObjectName(QLatin1String(button));
        made->setAutoRaise(true);
        made->setIcon(style()->standardIcon(glyph));
        made->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
        made->setGeometry(0, 0, kButtonSize, kButtonSize);
        made->setToolTip(hint);
        connect(made, &QToolButton::clicked, this, handler);
        return holder;
    };
    pnlUp = titleButton("pnlUp", "cmdup", QStyle::SP_ArrowUp, QStringLiteral("Roll Up and Snap to Toolbar"),
                        &TfrmTaskPane::cmdupClick, cmdup);
    pnlDown = titleButton("pnlDown", "cmddown", QStyle::SP_TitleBarShadeButton, QStringLiteral("Roll Up or Roll Down"),
                          &TfrmTaskPane::cmddownClick, cmddown);
    pnlClose = titleButton("pnlClose", "cmdClose", QStyle::SP_TitleBarCloseButton, QStringLiteral("Close"),
                           &TfrmTaskPane::cmdCloseClick, cmdClose);
    for (QWidget* w : {pnlUp, pnlDown, pnlClose})
        setColour(w, QPalette::Button, QColor(49, 106, 197));

    pnlBak = new QWidget(this);
    pnlBak->setObjectName(QStringLiteral("pnlBak"));
    auto* body = new QHBoxLayout(pnlBak);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    pnlleft = tooltipPanel(pnlBak, "pnlleft");
    pnlleft->setFixedWidth(kMarginWidth);
    pnlright = tooltipPanel(pnlBak, "pnlright");
    pnlright->setFixedWidth(kMarginWidth);
    auto* rightLayout = new QVBoxLayout(pnlright);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addStretch();
    imgtopclick = new QLabel(pnlright);
    imgtopclick->setObjectName(QStringLiteral("imgtopclick"));
    imgtopclick->setFixedSize(kMarginWidth, kMarginWidth);
    imgtopclick->setPixmap(style()->standardIcon(QStyle::SP_TitleBarShadeButton).pixmap(kMarginWidth, kMarginWidth));
    imgtopclick->setToolTip(QStringLiteral("Roll Up or Roll Down"));
    imgtopclick->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter watches this picture and runs cmddownClick for
    // it.
    imgtopclick->installEventFilter(this);
    rightLayout->addWidget(imgtopclick);
    pnlcenter = tooltipPanel(pnlBak, "pnlcenter");
    body->addWidget(pnlleft);
    body->addWidget(pnlcenter, 1);
    body->addWidget(pnlright);

    auto* centre = new QVBoxLayout(pnlcenter);
    centre->setContentsMargins(0, 6, 0, 6);
    auto* heading = new QHBoxLayout;
    auto* lblWelcome = new QLabel(QStringLiteral("Welcome to Pellorin"), pnlcenter);
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    lblWelcome->setWordWrap(true);
    QFont large = lblWelcome->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    lblWelcome->setFont(large);
    setColour(lblWelcome, QPalette::WindowText, kNavy);
    auto* imgWelcome = new QLabel(pnlcenter);
    imgWelcome->setObjectName(QStringLiteral("imgWelcome"));
    imgWelcome->setPixmap(TNavigatorView::Picture(0).pixmap(32, 32));
    heading->addWidget(lblWelcome, 1);
    heading->addWidget(imgWelcome, 0, Qt::AlignTop);
    centre->addLayout(heading);
    auto* lblWhat = new QLabel(QStringLiteral("What do you want to do?"), pnlcenter);
    lblWhat->setObjectName(QStringLiteral("lblWhat"));
    lblWhat->setWordWrap(true);
    setColour(lblWhat, QPalette::WindowText, kNavy);
    centre->addWidget(lblWhat);

    // Sections and links go to the end of their layouts, so the order of these calls is the order
    // on the screen.
    pnlNew = addSection(pnlcenter, "pnlNew", QStringLiteral("File"));
    lblopenavl = addLink(pnlNew, "lblopenavl", QStringLiteral("Open a Configuration"),
            QStringLiteral("Open a saved existing configuration\r\nand close the current project"),
            &TfrmTaskPane::lblopenavlClick);
    lblnewavl = addLink(pnlNew, "lblnewavl", QStringLiteral("Create New Config"),
            QStringLiteral("Create a new configuration for\r\nPanel Networks"), &TfrmTaskPane::lblnewavlClick);
    lblnewlite = addLink(pnlNew, "lblnewlite", QStringLiteral("Create New Arvel Lite Config"),
            QStringLiteral("Create a new Lite project\r\nfor a Single non networked Lite Panel."),
            &TfrmTaskPane::lblnewliteClick);
    pnlAdd = addSection(pnlcenter, "pnlAdd", QStringLiteral("Add"));
    lbladdpnl = addLink(pnlAdd, "lbladdpnl", QStringLiteral("Add a Panel"),
            QStringLiteral("Add a new panel to the configuration\r\nusing a Wizard or panel selection"),
            &TfrmTaskPane::lbladdpnlClick);
    lbladddev = addLink(pnlAdd, "lbladddev", QStringLiteral("Add Devices"),
            QStringLiteral("Add 1 or more devices to a loop,\r\nfrom the selection for the loop protocol"),
            &TfrmTaskPane::lbladddevClick);
    lbladdiomod = addLink(pnlAdd, "lbladdiomod", QStringLiteral("Add an I/O Module"),
            QStringLiteral("Add an I/O module from a selection of\r\nsupported modules to a single panel"),
            &TfrmTaskPane::lbladdiomodClick);
    lblCe = addLink(pnlAdd, "lblCe", QStringLiteral("Create Cause and Effects"),
            QStringLiteral("Create cause and effect logic using the devices, inputs\r\nor outputs on the panels systems."),
            &TfrmTaskPane::lblCeClick);
    pnltools = addSection(pnlcenter, "pnltools", QStringLiteral("Tools"));
    lblflash = addLink(pnltools, "lblflash", QStringLiteral("Flash a Panel"),
            QStringLiteral("Flash a single Panel using a Download lead,\r\nand a Binary file to update the panel "
                           "version of firmware"),
            &TfrmTaskPane::lblflashClick);
    pnlOpt = addSection(pnlcenter, "pnlOpt", QStringLiteral("Options"));
    lblSave = addLink(pnlOpt, "lblSave", QStringLiteral("Save Current Project"),
            QStringLiteral("Save the current project to the pre - chosen file\r\nand continue working on it"),
            &TfrmTaskPane::lblSaveClick);
    lblHelp = addLink(pnlOpt, "lblHelp", QStringLiteral("Pellorin Help"), QStringLiteral("Pellorin Help Online"),
                      &TfrmTaskPane::lblHelpClick);
    chkShow = new QCheckBox(QStringLiteral("Show at Startup"), pnlOpt);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    chkShow->setToolTip(QStringLiteral("Show This task pane at the Startup of Pellorin"));
    pnlOpt->layout()->addWidget(chkShow);
    connect(chkShow, &QCheckBox::toggled, this, &TfrmTaskPane::chkShowClick);
    centre->addStretch();

    // Dragging any of the pane's background moves it; its links and buttons keep their clicks.
    m_dragSurfaces = {this, bvlTop, lbltasks, pnlBak, pnlleft, pnlright, pnlcenter, lblWelcome, imgWelcome, lblWhat,
                      pnlNew, pnlAdd, pnltools, pnlOpt};
    for (QWidget* surface : m_dragSurfaces)
        surface->installEventFilter(this);
    // The title bar and the button holders are siblings of the body. The bar is raised first and
    // the holders after it; the other way round the bar would cover the buttons and take their
    // clicks.
    bvlTop->raise();
    for (QWidget* w : {pnlUp, pnlDown, pnlClose})
        w->raise();
}

// `parent` must already have a layout, since the section is added to it. The section gets its own
// layout here, which addLink relies on.
QWidget* TfrmTaskPane::addSection(QWidget* parent, const char* name, const QString& title)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(3);
    auto* heading = new QLabel(title, section);
    heading->setObjectName(QLatin1String(name) + QStringLiteral("Title"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    setColour(heading, QPalette::WindowText, kNavy);
    layout->addWidget(heading);
    heading->installEventFilter(this);
    m_dragSurfaces.push_back(heading);
    parent->layout()->addWidget(section);
    return section;
}

QLabel* TfrmTaskPane::addLink(QWidget* section, const char* name, const QString& caption, const QString& hint,
                              void (TfrmTaskPane::*handler)())
{
    auto* link = new QLabel(caption, section);
    link->setObjectName(QLatin1String(name));
    link->setToolTip(hint);
    link->setCursor(Qt::PointingHandCursor);
    link->setWordWrap(true);
    link->setContentsMargins(8, 0, 0, 0);
    setColour(link, QPalette::WindowText, Qt::blue);
    section->layout()->addWidget(link);
    // A link without a handler is only a text. One with a handler is entered in m_links, where
    // eventFilter looks up the label that was clicked.
    if (handler) {
        link->installEventFilter(this);
        m_links.push_back({link, handler});
    }
    return link;
}

// The body keeps its full size of 208 by 409 in each state, and rolling up merely cuts it off at
// the pane's edge. At full size it ends at 1 + 208 = 209 and 20 + 409 = 429, which leaves one
// pixel of the 210 by 430 frame visible on the right and at the bottom.
void TfrmTaskPane::setPaneSize(int width, int height)
{
    resize(width, height);
    // The title bevel is as wide as the pane; the body fills what lies below it.
    bvlTop->setGeometry(0, 0, width, kTitleHeight);
    pnlBak->setGeometry(1, kTitleHeight, kFullWidth - 2, kFullHeight - kTitleHeight - 1);
}

// The values are left edges inside the pane and depend on its width. At full size the close button
// ends at 190 + 16 = 206 of 210, rolled up at 41 + 16 = 57 of 62.
void TfrmTaskPane::placeButtons(int up, int down, int close)
{
    pnlUp->move(up, 2);
    pnlDown->move(down, 2);
    pnlClose->move(close, 2);
}

int TfrmTaskPane::clientTop() const
{
    // Positions are given inside the client area, which begins below the menu bar.
    const auto* main = qobject_cast<const QMainWindow*>(parentWidget());
    const QWidget* menu = main ? main->menuWidget() : nullptr;
    // isHidden() is true only for a menu bar that was itself hidden. One that merely waits for the
    // window to be shown has no final geometry yet, so its size hint stands in below.
    if (!menu || menu->isHidden())
        return 0;
    // bottom() is the last row inside the rectangle, hence the + 1: a bar at 0 with height 23 has
    // bottom 22, and the client area begins at 23.
    return menu->isVisible() ? menu->geometry().bottom() + 1 : menu->sizeHint().height();
}

// The inverse of MoveInClient. The clamps read with this one and write with the other, so a
// position that needs no change comes out the same.
QPoint TfrmTaskPane::ClientPos() const
{
    return pos() - QPoint(0, clientTop());
}

void TfrmTaskPane::MoveInClient(QPoint at)
{
    move(at + QPoint(0, clientTop()));
}

// Measures the outer frame of the top-level window, title bar included, which the margins in the
// clamps are counted from. Without a parent the size is invalid, -1 by -1.
QSize TfrmTaskPane::MainWindowSize() const
{
    const QWidget* main = parentWidget();
    return main ? main->window()->frameGeometry().size() : QSize();
}

void TfrmTaskPane::KeepInsideMainWindow()
{
    const QSize main = MainWindowSize();
    QPoint at = ClientPos();
    // With a window 1000 wide and the pane 210 wide, a left edge of 800 gives 1020 and is pulled
    // back to 780. The left limit is tested after the right one, so in a window that is too narrow
    // the left edge wins.
    if (at.x() + width() + 10 > main.width())
        at.setX(main.width() - width() - 10);
    if (at.x() <= 1)
        at.setX(1);
    // The limit and the new place differ: the pane may reach to 30 above the frame's bottom, but
    // once past that it is set 70 above it. In a window 700 high the full pane may stand at 240,
    // while 250 sends it to 200. The first test skips this for a window so short that the new top
    // would lie more than 140 above the client area.
    if (main.height() - height() + 70 >= 0 && at.y() + height() > main.height() - 30)
        at.setY(main.height() - height() - 70);
    if (at.y() <= 1)
        at.setY(1);
    MoveInClient(at);
}

// Looser at the bottom than KeepInsideMainWindow, since the pane may touch the frame's lower edge
// here. A snapped pane also follows the right edge when the window grows: 62 wide in a window of
// 1200, it goes to 1128.
void TfrmTaskPane::MainWindowResized()
{
    const QSize main = MainWindowSize();
    QPoint at = ClientPos();
    if (main.width() < at.x() + width() + 10 || FSnapped == 1)
        at.setX(main.width() - width() - 10);
    if (at.x() <= 1)
        at.setX(1);
    if (main.height() < at.y() + height())
        at.setY(main.height() - height());
    if (at.y() <= 1)
        at.setY(1);
    MoveInClient(at);
}

void TfrmTaskPane::ExpandPane()
{
    setPaneSize(kFullWidth, kFullHeight);
    placeButtons(152, 170, 190);
    pnlUp->show();
    lbltasks->show();
    FSnapped = 0;
    // Comes last because it uses the new width and height. A pane that was snapped at the right
    // edge would otherwise reach out of the window once it is 210 wide again.
    KeepInsideMainWindow();
}

// A toggle that goes by the current height: 22 expands, anything taller rolls up. The up button
// and the caption are hidden first because the rolled pane has no room for them; ExpandPane shows
// them again. Either way the pane is no longer snapped and can be dragged.
void TfrmTaskPane::cmddownClick()
{
    pnlUp->hide();
    lbltasks->hide();
    FSnapped = 0;
    if (height() == kRolledHeight) {
        ExpandPane();
    } else if (height() > kRolledHeight) {
        // Rolled up where it stands: the left edge stays.
        setPaneSize(kRolledWidth, kRolledHeight);
        placeButtons(5, 23, 41);
    }
}

void TfrmTaskPane::cmdupClick()
{
    FSnapped = 1;
    pnlUp->hide();
    lbltasks->hide();
    setPaneSize(kRolledWidth, kRolledHeight);
    placeButtons(5, 23, 41);
    // Puts the pane flush with the right edge, and the clamp then moves it 10 to the left: in a
    // window 1000 wide, 938 becomes 928. MainWindowResized uses the same margin, so the pane does
    // not jump at the next resize.
    MoveInClient(QPoint(MainWindowSize().width() - width(), 1));
    KeepInsideMainWindow();
}

void TfrmTaskPane::cmdCloseClick()
{
    // Ready for the next showing.
    pnlUp->show();
    lbltasks->show();
    hide();
    m_context.Recent().ShowTaskPane(false);
}

void TfrmTaskPane::chkShowClick()
{
    // Changes only the setting; the pane that is showing now stays as it is.
    m_context.Settings().FTaskPaneVis = chkShow->isChecked();
}

void TfrmTaskPane::ShowSections(bool New, bool Add, bool Tools, bool Options)
{
    pnlNew->setVisible(New);
    // The I/O module link is offered only when the project is not a Lite one and the product mode
    // is not 1. This is worked out anew on each call, so call it again after either has changed.
    lbladdiomod->setVisible(!m_context.IsLiteProject() && GetProductMode() != 1);
    pnlAdd->setVisible(Add);
    // A section with no link to offer is not shown at all.
    pnltools->setVisible(Tools && !lblflash->isHidden());
    pnlOpt->setVisible(Options);
}

// Both questions come before anything is changed: refusing to go on at the save prompt or choosing
// no file name leaves the current project open.
void TfrmTaskPane::NewProject(bool Lite, bool)
{
    // A new single-loop panel project is not offered from anywhere: the second flag is not used.
    TProjectFiles& files = m_context.ProjectFiles();
    if (!files.QuerySaveProject())
        return;
    const QString name = ChooseNewProjectFile(m_context.DialogParent(), m_context.Settings().FDefFolder);
    if (name.isEmpty())
        return;
    // An empty navigator model means there is no project to close.
    if (!m_context.Navigator().Model().IsEmpty())
        files.CloseProject();
    SetProductMode(0);
    files.CreateProject(name, Lite ? 1 : 0);
    // Set once more so that the mode is 0 on return, whatever CreateProject did to it.
    SetProductMode(0);
}

// The link handlers run from eventFilter through the pointers stored in m_links, so they keep the
// plain signature without parameters.
void TfrmTaskPane::lblopenavlClick() { m_context.ProjectFiles().mnuOpenClick(); }
void TfrmTaskPane::lblnewavlClick() { NewProject(false, false); }
void TfrmTaskPane::lblnewliteClick() { NewProject(true, false); }
void TfrmTaskPane::lbladdpnlClick() { m_context.Config().actNewPanelExecute(); }
void TfrmTaskPane::lbladddevClick() { m_context.Recent().TaskNewDevice(); }
void TfrmTaskPane::lbladdiomodClick() { m_context.Recent().TaskNewIOModule(); }
void TfrmTaskPane::lblCeClick() { m_context.CauseEffect().actNewCEExecute(); }
void TfrmTaskPane::lblSaveClick() { m_context.ProjectFiles().actSaveExecute(); }

void TfrmTaskPane::lblflashClick() { m_context.Panels().mnuFlashClick(); }

void TfrmTaskPane::lblHelpClick()
{
    // The help call is optional; while none is set the link does nothing.
    if (OnOnlineHelp)
        OnOnlineHelp();
}

bool TfrmTaskPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        // Only listens in: the event goes on to the base filter, and the main window still handles
        // its own resize.
        if (event->type() == QEvent::Resize)
            MainWindowResized();
        return QFrame::eventFilter(watched, event);
    }
    // A link (or the roll picture) runs on release; its press is its own, so it starts no drag.
    const bool press = event->type() == QEvent::MouseButtonPress;
    // The event type is tested before the cast, which is valid only for mouse events. Only the
    // left button's release counts.
    const bool release = event->type() == QEvent::MouseButtonRelease
                         && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (watched == imgtopclick && (press || release)) {
        if (release)
            cmddownClick();
        return true;
    }
    // Returning true ends the event here, so the surface below the link gets neither the press nor
    // the release. The loop is left right after the handler has run.
    for (const TLink& link : m_links)
        if (watched == link.Label && (press || release)) {
            if (release)
                (this->*link.Handler)();
            return true;
        }
    // Comes after the links and the picture, which have already taken their own clicks.
    if (std::find(m_dragSurfaces.begin(), m_dragSurfaces.end(), watched) != m_dragSurfaces.end())
        return dragEvent(event);
    return QFrame::eventFilter(watched, event);
}

// Returns true for the events it uses up. Other types are turned away before the cast to a mouse
// event.
bool TfrmTaskPane::dragEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A snapped pane stays where it is and its background takes no notice of the mouse.
        if (FSnapped == 0)
            m_drag.Press(this, mouse);
        // Taken even when the pane is snapped. An ignored press would be passed on to the parent
        // widget, which may be a drag surface as well.
        return true;
    case QEvent::MouseMove:
        // False when no drag is under way, and the move is then left to the widget.
        if (!m_drag.Move(this, mouse))
            return false;
        // The clamp runs on each step, so the pane stops at the margins while the mouse goes on.
        KeepInsideMainWindow();
        return true;
    case QEvent::MouseButtonRelease:
        m_drag.Release();
        // The release ends the drag but is not used up, so the widget under the mouse still
        // receives it.
        return false;
    default:
        return false;
    }
}
