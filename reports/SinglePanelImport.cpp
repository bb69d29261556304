#include "reports/SinglePanelImport.h"

#include "model/SinglePanelApply.h"

bool ApplySinglePanelFile(TNetwork& network, const TSinglePanelConfig& config)
{
    // A file's lines are read whole, its members start at slot 0 and each base sounder follows its
    // host, as the file lists them.
    return ApplySinglePanelConfig(network, config, TSinglePanelApplyOptions{});
}
