#pragma once
// The main window's governed items (actions, menus, tool buttons, panels) by name, and the command
// state applied to them after every selection: the rules of ZpCommandState, the New command's
// target and the add bar's device families.
#include <map>

#include <QString>

#include "shell/ZpCommandState.h"

class IMainContext;
class QAction;
class QEvent;
class QMenu;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;

class TCommandItems {
public:
    // Items are made as children of `owner`; tool buttons go on the tool bar.
    TCommandItems(IMainContext& context, QObject* owner);
    void SetToolBar(QToolBar* toolBar) { m_toolBar = toolBar; }

    // Builders: each registers its item under its object name.
    QAction* NewAction(const char* name, const QString& caption);
    QAction* MenuItem(QMenu* menu, const char* name, const QString& caption);
    QMenu* SubMenu(QMenu* menu, const char* name, const QString& caption);
    QToolButton* ToolButton(const char* name, const QString& caption);
    // Registers an item made elsewhere.
    void Register(const QString& name, QObject* item);
    // A menu item or tool button that follows an action's caption, state and hint and runs it.
    static void BindItem(QAction* item, QAction* action, bool caption = true);
    // A menu item that shows an action's key beside its own caption (or the action's caption,
    // followed), but keeps its own state and command.
    static void BindCaption(QAction* item, QAction* action, bool caption = true);

    // The governed item of that name: an action (a menu's or a tool button's own action), or none.
    QAction* CommandItem(const QString& name) const;
    QObject* Item(const QString& name) const;

    // Applies the rules for the project and selection `c`.
    void UpdateCommandState(const TCommandContext& c);
    // Runs the creation command the New action now stands for.
    void actNewItemExecute();
    TNewTarget NewTarget() const { return m_newTarget; }

    // The list popup's Edit Settings acts on the list's selected row, or, with none, as the tree's
    // Edit: its state for the project and tree selection `c`, and its command.
    void ShowListPopupState(TCommandContext c);
    void mnuPopEditSettingsClick();
    // Whether a mouse press or release on `window` ends a left click on the window's own surface,
    // where no control is: the press and the release both there. A press a control lets through to
    // the window is still that control's.
    bool SurfaceClick(QWidget& window, QEvent* event);

private:
    void applyNewCommand(TSelColumn column, bool singlePanel);
    void applyLoopFamilies(const TCommandContext& c);

    IMainContext& m_context;
    QObject* m_owner;
    QToolBar* m_toolBar = nullptr;
    std::map<QString, QObject*> m_items;
    TNewTarget m_newTarget = TNewTarget::None;
    // The I/O module whose editor its selection opened: a module of type 16 is edited once per
    // selection in the tree, not at every update that follows a list click or an edit.
    QString m_editedOnSelection;
    bool m_surfacePressed = false;  // the left button went down on the window's own surface
};
