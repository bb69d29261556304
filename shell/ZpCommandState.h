#pragma once
// Which menu items, actions and tool buttons of the main window are visible and enabled, and what
// the generic New command does, from the open project and the selected object. The rules are kept
// as tables here, apart from the window, so that they can be read and tested as tables.
#include <QString>

// The kind of the selected object, as the command state tells them apart.
enum class TSelColumn { None, Site, Disp, Panel, Loop, Dev, Sub, Mod, Chan, Pio, MD, Rep, Cef, CE, Other };
inline constexpr int kSelColumns = 14;  // None to CE: the columns of the selection table

// `panelProtocol` is the current panel's protocol letter: a display repeater panel is its own column.
TSelColumn SelectionColumn(const QString& key, char panelProtocol);

// What the rules read of the project and the selection at the moment of the update.
struct TCommandContext {
    bool Open = false;         // the navigator holds a node
    bool SinglePanel = false;  // product mode 1
    bool Lite = false;
    bool ProtocolU = false;    // the loop protocol "U" is in use
    bool HasPanel = false;     // the project has at least one panel
    QString Key = QStringLiteral("0");
    char PanelProtocol = 0;    // of the current panel
    bool VariantPanel = false;
    int IOModuleCount = 0;     // of the current panel
    int IOModuleType = 0;      // of the current I/O module
    bool ListSelection = false;  // the list beside the tree has a selected row
};

// Where the state goes: the main window's items by their object names.
class ICommandItems {
public:
    virtual ~ICommandItems() = default;
    virtual void SetEnabled(const QString& name, bool on) = 0;
    virtual void SetVisible(const QString& name, bool on) = 0;
    virtual void SetCaption(const QString& name, const QString& caption) = 0;
    virtual void SetImage(const QString& name, int image) = 0;
};

// The creation command the New action and button run for a selection.
enum class TNewTarget { None, Panel, IOModule, Repeater, Device, CauseEffect };
struct TNewCommand {
    QString Caption;
    QString Hint;
    int ActionImage;
    int ButtonImage;
    TNewTarget Target;
};
TNewCommand NewCommandFor(TSelColumn column, bool singlePanel);

// Whether Edit Settings is on for a selection of `context.Key`, by the selection table; false for a
// key the table does not list. The list's popup asks it for the row it was opened on.
bool EditEnabledFor(const TCommandContext& context);

// Applies the project-wide part and then the selection part of the rules. Returns false when the
// selection part left everything as it was (a key the table does not list).
bool ApplyCommandState(const TCommandContext& context, ICommandItems& items);
