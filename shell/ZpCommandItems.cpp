/*
 * Keeps the window's commands by name and puts them in the state the selection calls for. The
 * building methods and Register fill one table of names; Item and CommandItem read it, and a small
 * adapter lets the command-state rules work through it. UpdateCommandState is the main path: the
 * rules first, then the New command and a loop's family buttons, and the modal editor last. The
 * target chosen for New is stored there and used later by actNewItemExecute, so a state update has
 * to come before the command.
 */
#include "shell/ZpCommandItems.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "cause_effect/ZpCECommands.h"
#include "editors/ZpEditDispatcher.h"
#include "model/WIOMod.h"
#include "platform/ShellTaskbar.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"

namespace {
// The window's items as the command-state rules address them.
class TMainItems : public ICommandItems {
public:
    explicit TMainItems(const TCommandItems& items) : m_items(items) {}
    // Tries the name as a command first and as a plain widget second; a name that is neither is
    // passed over.
    void SetEnabled(const QString& name, bool on) override
    {
        if (QAction* a = m_items.CommandItem(name)) {
            a->setEnabled(on);
            // A tool bar button is held as the action that places it, so the button inside is
            // switched along with it.
            if (auto* place = qobject_cast<QWidgetAction*>(a); place && place->defaultWidget())
                place->defaultWidget()->setEnabled(on);
        } else if (QWidget* w = widget(name)) {
            w->setEnabled(on);
        }
    }
    void SetVisible(const QString& name, bool on) override
    {
        // For a tool bar button the action is enough, since the bar hides the widget with it.
        if (QAction* a = m_items.CommandItem(name))
            a->setVisible(on);
        else if (QWidget* w = widget(name))
            w->setVisible(on);
    }
    void SetCaption(const QString& name, const QString& caption) override
    {
        if (QAction* a = m_items.CommandItem(name))
            a->setText(caption);
        else if (auto* b = qobject_cast<QAbstractButton*>(widget(name)))
            b->setText(caption);
    }
    // The picture's number is kept as a property beside the icon, where it can be read back. Plain
    // widgets are left alone.
    void SetImage(const QString& name, int image) override
    {
        if (QAction* a = m_items.CommandItem(name)) {
            a->setProperty("ImageIndex", image);
            a->setIcon(TNavigatorView::Picture(image));
        }
    }

private:
    QWidget* widget(const QString& name) const { return qobject_cast<QWidget*>(m_items.Item(name)); }

    // Held by reference, so an adapter must not outlive the table; here they are made on the stack
    // for one call.
    const TCommandItems& m_items;
};
}  // namespace

TCommandItems::TCommandItems(IMainContext& context, QObject* owner) : m_context(context), m_owner(owner)
{
}

// The action belongs to the owner and is entered under its object name; a second item of the same
// name would take its place in the table.
QAction* TCommandItems::NewAction(const char* name, const QString& caption)
{
    auto* action = new QAction(caption, m_owner);
    action->setObjectName(QLatin1String(name));
    m_items[action->objectName()] = action;
    return action;
}

QAction* TCommandItems::MenuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = NewAction(name, caption);
    // Adding an action to a menu does not hand it over: it still belongs to the owner.
    menu->addAction(item);
    return item;
}

QMenu* TCommandItems::SubMenu(QMenu* menu, const char* name, const QString& caption)
{
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    m_items[sub->objectName()] = sub;
    return sub;
}

// The tool bar must be set before this is called. The table receives the placing action and not
// the button, so Item returns that action for this name.
QToolButton* TCommandItems::ToolButton(const char* name, const QString& caption)
{
    auto* button = new QToolButton(m_toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    // A button of our own takes the bar's style as the bar's own buttons do.
    button->setToolButtonStyle(m_toolBar->toolButtonStyle());
    QObject::connect(m_toolBar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    // A tool bar shows and hides its widgets through their actions.
    QAction* place = m_toolBar->addWidget(button);
    place->setObjectName(button->objectName());
    m_items[button->objectName()] = place;
    return button;
}

void TCommandItems::Register(const QString& name, QObject* item)
{
    m_items[name] = item;
}

// With caption set, the item's text follows the action's; without it, the item keeps its own text.
// Either way the key is added behind a tab, as in "Save", tab, "Ctrl+S".
void TCommandItems::BindCaption(QAction* item, QAction* action, bool caption)
{
    // The menu shows the action's key beside the caption; the key itself stays with the action, so
    // that no key is claimed twice.
    const auto withKey = [action](const QString& text) {
        const QKeySequence key = action->shortcut();
        return key.isEmpty() ? text : text + u'\t' + key.toString(QKeySequence::NativeText);
    };
    if (!caption) {
        // Done once and not on each change, since the key is added to the item's own text and
        // would pile up there.
        item->setText(withKey(item->text()));
        return;
    }
    // Built from the action's text each time, so it can be repeated safely.
    const auto follow = [item, action, withKey] { item->setText(withKey(action->text())); };
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
}

// Ties a menu item to an action both ways: enabling and hint flow from the action to the item, a
// click from the item to the action.
void TCommandItems::BindItem(QAction* item, QAction* action, bool caption)
{
    BindCaption(item, action, caption);
    // The item's hint in the status bar is its action's.
    const auto follow = [item, action] {
        item->setEnabled(action->isEnabled());
        item->setStatusTip(action->statusTip());
    };
    // The signal reports later changes only, so the present state is copied once by hand.
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
}

QObject* TCommandItems::Item(const QString& name) const
{
    const auto it = m_items.find(name);
    return it == m_items.end() ? nullptr : it->second;
}

// Gives the action that stands for a name: a submenu's own menu action, or the action itself. A
// registered plain widget yields null, which sends the adapter on to its widget branch.
QAction* TCommandItems::CommandItem(const QString& name) const
{
    const auto it = m_items.find(name);
    if (it == m_items.end())
        return m_owner->findChild<QAction*>(name);  // the list's own View items
    if (auto* menu = qobject_cast<QMenu*>(it->second))
        return menu->menuAction();
    return qobject_cast<QAction*>(it->second);
}

void TCommandItems::UpdateCommandState(const TCommandContext& c)
{
    if (!IsTaskbarPresent())
        return;
    TMainItems items(*this);
    bool editModule = false;
    // When the rules report false, the New command and the family buttons stay as they were, and
    // no module editor is opened.
    if (ApplyCommandState(c, items)) {
        const TSelColumn column = SelectionColumn(c.Key, c.PanelProtocol);
        applyNewCommand(column, c.SinglePanel);
        editModule = column == TSelColumn::Mod && c.IOModuleType == ModuleKind::Zorvik;
        if (column == TSelColumn::Loop)
            applyLoopFamilies(c);
    }
    const QChar k = KeyKind(c.Key);
    // The action is used without a test, so it must exist before the first update. The kinds are
    // case-sensitive: a small p counts, a capital one does not.
    CommandItem(QStringLiteral("actWhereUsed"))
        ->setEnabled(k == u'D' || k == u'E' || k == u'H' || k == u'I' || k == u'p');
    // Last, with every item in its state: the editor is modal.
    if (!editModule) {
        // Forgetting the key when the selection leaves the module lets the editor open again on
        // coming back to it.
        m_editedOnSelection.clear();
    } else if (m_editedOnSelection != c.Key) {
        // Noted before the editor opens: an update that arrives while it is open, or a repeated
        // one for the same key, then finds nothing to do.
        m_editedOnSelection = c.Key;
        m_context.Edits().EditRecord(c.Key, nullptr);
    }
}

// Dresses the New command for the selected column and remembers what it will create. It only ever
// disables, so it has to run after the rules that may enable it.
void TCommandItems::applyNewCommand(TSelColumn column, bool singlePanel)
{
    const TNewCommand command = NewCommandFor(column, singlePanel);
    QAction* actNewItem = CommandItem(QStringLiteral("actNewItem"));
    actNewItem->setText(command.Caption);
    actNewItem->setStatusTip(command.Hint);
    // A hint's short part (before "|") is the tool tip; the status bar takes its long part.
    const QString tip = command.Hint.section(u'|', 0, 0);
    actNewItem->setProperty("ImageIndex", command.ActionImage);
    actNewItem->setIcon(TNavigatorView::Picture(command.ActionImage));
    // The tool bar button has its own picture number, apart from the action's, and takes the short
    // hint as its tool tip.
    if (auto* place = qobject_cast<QWidgetAction*>(CommandItem(QStringLiteral("cmdNew")))) {
        if (QWidget* cmdNew = place->defaultWidget()) {
            cmdNew->setProperty("ImageIndex", command.ButtonImage);
            cmdNew->setToolTip(tip);
            cmdNew->setStatusTip(command.Hint);
            if (auto* button = qobject_cast<QToolButton*>(cmdNew))
                button->setIcon(TNavigatorView::Picture(command.ButtonImage));
        }
    }
    m_newTarget = command.Target;
    if (m_newTarget == TNewTarget::None) {
        TMainItems items(*this);
        items.SetEnabled(QStringLiteral("actNewItem"), false);
        items.SetEnabled(QStringLiteral("cmdNew"), false);
    }
}

// Arranges the family column for a loop: protocol 'U' offers two kinds, 'A' the device families,
// and others no column at all.
void TCommandItems::applyLoopFamilies(const TCommandContext& c)
{
    TMainItems items(*this);
    // Takes several names in one string, parted by single spaces.
    const auto show = [&items](const char* names, bool on) {
        for (const QString& name : QString::fromLatin1(names).split(u' '))
            items.SetVisible(name, on);
    };
    if (c.PanelProtocol == 'U') {
        items.SetCaption(QStringLiteral("cmdRadioDevices"), QStringLiteral("Wireless"));
        items.SetCaption(QStringLiteral("cmdLoop"), QStringLiteral("Intelligent"));
        show("cmdRadioDevices cmdLoop pnlRurevu", true);
        show("cmdlstStatus cmdlstVeriviv cmdlstV90 cmdlstRA95 cmdlstDisco", false);
    } else if (c.PanelProtocol == 'A') {
        show("cmdLoop", false);
        // Wireless is withheld for a single panel, and in a lite project unless the panel is a
        // variant one.
        show("cmdRadioDevices", !((c.Lite && !c.VariantPanel) || c.SinglePanel));
        items.SetCaption(QStringLiteral("cmdRadioDevices"), QStringLiteral("Wireless"));
        show("pnlRurevu cmdlstRA95 cmdlstDisco cmdlstVeriviv cmdlstV90", true);
        if (auto* disco = qobject_cast<QToolButton*>(Item(QStringLiteral("cmdlstDisco"))))
            disco->setChecked(true);
        // Pressing the button by code emits no click, so its handler is called here to fill the
        // list.
        m_context.Config().cmdlstDiscoClick();
    } else {
        // A loop of a protocol without device families has no family panel.
        show("pnlRurevu", false);
    }
}

// Creates whatever the last selection settled on, then sorts the list so the new record falls into
// place. With no target it returns before the sort.
void TCommandItems::actNewItemExecute()
{
    switch (m_newTarget) {
    case TNewTarget::Panel: m_context.Config().actNewPanelExecute(); break;
    case TNewTarget::IOModule: m_context.Config().actNewIOModuleExecute(); break;
    case TNewTarget::Repeater: m_context.Config().actNewRepeaterExecute(); break;
    case TNewTarget::Device: m_context.Config().actNewDeviceExecute(); break;
    case TNewTarget::CauseEffect: m_context.CauseEffect().actNewCEExecute(); break;
    case TNewTarget::None: return;
    }
    m_context.Navigator().AlphaSort();
}

// The context is taken by value because its key is replaced by the list row's. Without a selected
// row the popup item copies the state of the Edit command.
void TCommandItems::ShowListPopupState(TCommandContext c)
{
    QAction* popEdit = CommandItem(QStringLiteral("mnuPopEditSettings"));
    const QString row = m_context.ListSelectedKey();
    if (row.isEmpty()) {
        popEdit->setEnabled(CommandItem(QStringLiteral("actEdit"))->isEnabled());
        return;
    }
    // The row's records are current since it was selected: its column of the table decides.
    c.Key = row;
    popEdit->setEnabled(EditEnabledFor(c));
}

void TCommandItems::mnuPopEditSettingsClick()
{
    // The same test as in ShowListPopupState, so the record edited is the one the item was enabled
    // for.
    if (m_context.ListSelectedKey().isEmpty())
        m_context.Edits().actEditExecute();
    else
        m_context.Edits().EditSelectedFromList();
}

// Tells a click on the window's bare surface: left button, inside the window and over no child,
// both at the press and at the release. Pressing on the surface and letting go over a button is no
// click. Whatever is not a press is taken as the release, so only those two mouse events should be
// passed in.
bool TCommandItems::SurfaceClick(QWidget& window, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const bool onSurface = mouse->button() == Qt::LeftButton && window.rect().contains(at) && !window.childAt(at);
    if (event->type() == QEvent::MouseButtonPress) {
        m_surfacePressed = onSurface;
        return false;
    }
    const bool click = onSurface && m_surfacePressed;
    // Cleared at each release, so a later release without a press of its own does not count.
    m_surfacePressed = false;
    return click;
}
