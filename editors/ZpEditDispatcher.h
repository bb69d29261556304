#pragma once
// The edit dispatcher: the one road by which an existing object is opened in its editor. It takes
// the key of a navigator node or of a row of the list beside the tree, chooses the editor by the
// key's letter, positions the records, fills the form, shows it and writes back on OK, then
// refreshes what shows the object.
//
// The frame and the letter table live in ZpEditDispatcher.cpp; loop points (letters D and E) in
// ZpEditLoopPoint.cpp; I/O channels and panel I/O points (I and p) in ZpEditIOPoint.cpp; the
// filling of the point editor for them in TPointFill (ZpEditFill.h). The panel cases (B and r)
// live in ZpEditPanelCase.cpp.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QPointer>
#include <QString>

#include "editors/ZpEdit.h"
#include "editors/ZpNode.h"
#include "model/ShortString.h"

class IMainContext;
class QTreeWidgetItem;
class TCEWizard;
class TFieldMap;
struct TWhereUsedFinding;
struct RSubDeviceRec;
struct TNavNode;

class TEditDispatcher : public IPointEditorHost, public INodeEditorHost {
public:
    explicit TEditDispatcher(IMainContext& context);
    ~TEditDispatcher() override;

    // The main window's entry points.
    virtual void actEditExecute();
    virtual void EditSelectedFromList();
    virtual void EditSelectedFromTree();
    virtual void TreeViewDblClick();
    virtual void mnuSiteDetailsClick();
    virtual void RefreshEditActionMessages();
    // Edit > Action Messages...: the project's messages edited, and the point editor's list with them.
    virtual void actActionTextExecute();
    // `node` is the navigator node whose children hold the edited item (for a list row, the node
    // whose contents the list shows); none for the site and for the command-state call.
    virtual void EditRecord(const QString& key, TNavNode* node);

    // Set by every dispatch from the key's trailing "N": the panel editor reads it.
    bool FASPanelSelected = false;

    // The point settings editor: one instance for the whole run, made when first needed.
    TfrmEdit& PointEditor();
    // The panel editor: the program's one instance, or one of the dispatcher's own where the run
    // made none (a test).
    TfrmNode& PanelEditor();

    // IPointEditorHost.
    TNetwork& Network() override;
    bool IsLiteProject() const override;
    bool LocationAutoComplete() const override;
    bool PointIsUsed(bool showList) override;
    void EditActionMessages() override;
    void ChangeAddress() override;

    // INodeEditorHost (LocationAutoComplete above serves both editors).
    bool ASPanelSelected() const override { return FASPanelSelected; }
    void ClearPendingBaseSounders() override;

protected:
    // ---- Cases of other editors (ZpIOEdits.h; the cause-and-effect wizards in
    // ZpEditCauseEffect.cpp) ----
    // 'A': the site editor.
    virtual void EditSite();
    // 'B': the panel editor, on panel record n; `key` keeps its variant mark (ZpEditPanelCase.cpp).
    virtual void EditPanel(const QString& key, int n, TNavNode* node);
    // 'r': the panel editor at its repeaters page, for the repeater on channel record n.
    virtual void EditRepeater(int n, TNavNode* node);
    // 'H': the I/O module editor.
    virtual void EditIOModule(int n, TNavNode* node);
    // 'o': the local I/O editor of the current panel.
    virtual void EditLocalIOFolder();
    // 'q', 'v': the modem and dialer editors of the current panel.
    virtual void EditModem();
    virtual void EditDialer();
    // The cause-and-effect letters: their wizards (ZpEditCauseEffect.cpp).
    virtual void EditCauseEffect(QChar letter, int n, TNavNode* node);
    // The wizard of the entry kind (its own letter), filled and loaded with entry n; `use` for a
    // device's use of the entry.
    virtual std::unique_ptr<TCEWizard> PrepareCEWizard(char entry, int n, bool use);
    // The where-used list shown to the user when the point editor refuses a change of action.
    virtual void ShowWhereUsedList(const QString& itemKey, const QList<TWhereUsedFinding>& findings);
    // The letters of the cause-and-effect entries, their sides, member lists and uses.
    static bool IsCauseEffectLetter(QChar letter);

    // ---- Cases built here ----
    void EditLoopPoint(char letter, int n);
    void EditIOChannel(int n);
    void EditLocalIOPoint(int n);

    IMainContext& m_context;

private:
    // Loop point steps (ZpEditLoopPoint.cpp).
    bool PositionLoopPoint(char letter, int n);
    void WriteLoopPoint(const QString& key, const RSubDeviceRec& edited);
    void ClearInputInclusions(int deviceRecNo, int subAddressCount);
    void UpdateBaseSounder(const RSubDeviceRec& point);
    // Puts back the list row of `key`: `item` when given (and still in the list), else the row
    // that carries the key; the list is refilled when there is none.
    void RebuildListRow(const QString& key, QTreeWidgetItem* item);
    // The row itself; false when there is none.
    bool ReplaceListRow(const QString& key, QTreeWidgetItem* item);
    // Marks the project modified (a point edit changes no cause-and-effect entry).
    void MarkModified();
    // Notes what the form gives for `fields` once it is filled.
    void TakeFilledValues(const std::function<void(TFieldMap&)>& fields);
    // On OK: stamps the panel, marks the project modified, stores the location text and every
    // field of `fields` whose value the user changed.
    void WriteChangedValues(ShortString<40>& location, const std::function<void(TFieldMap&)>& fields);

    // What the getters of the form gave right after the fill: a field whose getter still gives
    // the same keeps its stored value (see ZpEditFieldMap.h).
    std::vector<double> m_filled;
    QString m_filledLocation;

    // Panel case steps (ZpEditPanelCase.cpp).
    void RenumberModeRows(int oldNodeNumber, int newNodeNumber);
    void MarkPanelLoops(int n, const std::array<int, 4>& deviceCount, const std::array<int, 4>& overloaded);
    void RefreshRepeaterNodes();

    std::unique_ptr<TfrmEdit> m_pointEditor;
    std::unique_ptr<TfrmNode> m_panelEditor;
    QString m_editedKey;                   // the item the point editor is open on
    QPointer<QObject> m_listGuard;         // the list the row below belongs to
    QTreeWidgetItem* m_listItem = nullptr; // the list row the key came from, if any
    bool m_dispatching = false;
    int m_editDepth = 0;  // edits under way: a case may dispatch another within its own
};
