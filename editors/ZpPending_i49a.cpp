// Stand-ins until the other branch lands; the lead deletes this file on merge.
#include "editors/ZpQConf.h"

void TfrmQConf::mnuExportLoopsClick() {}
void TfrmQConf::mnuImportLoopsClick() {}
void TfrmQConf::ImportRow(QTableWidget*, int, const QString&, const QString&, const QString&) {}
