#include "ui/ZpMainContext.h"

#include "model/RecordFile.h"
#include "ui/ZpNavigator.h"

void IMainContext::RunWriting(const std::function<void()>& operation)
{
    const TWriteFailureWatch writes;
    operation();
    if (writes.Failed())
        ShowMemoryDataError();
}

int IMainContext::ShowWritingForm(QDialog* form)
{
    int result = mrCancel;
    RunWriting([&] { result = ShowForm(form); });
    return result;
}

void IMainContext::EndEdit(const TEditEnding& ending)
{
    for (const TEditStep step : ending.Steps) {
        switch (step) {
        case TEditStep::Stamp: StampPanel(ending.Panel); break;
        case TEditStep::Modified: SetModified(true); break;
        case TEditStep::ModifiedKeepIndex:
            // Marking a project that is modified already would only make the list forget its
            // where-used index, which such an edit leaves as it was: rebuilding it would cost
            // every edit more than the edit itself.
            if (!IsModified())
                SetModified(true);
            break;
        case TEditStep::Write:
            if (ending.Write)
                ending.Write();
            break;
        case TEditStep::Caption:
            if (ending.Node)
                Navigator().Model().SetCaption(ending.Node, ending.Caption);
            break;
        case TEditStep::Rebuild:
            if (ending.Node && ending.Build) {
                Navigator().RemoveChildNodeByCode(ending.Node, ending.Key);
                ending.Build(ending.Node);
            }
            break;
        case TEditStep::Sort: Navigator().AlphaSort(); break;
        case TEditStep::Tree: RefreshTree(); break;
        case TEditStep::List: RefreshList(false); break;
        case TEditStep::Row:
            if (!ending.Row || !ending.Row())
                RefreshList(false);
            break;
        case TEditStep::Path: Navigator().RefreshStatusPath(); break;
        }
    }
}
