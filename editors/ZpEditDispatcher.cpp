#include "editors/ZpEditDispatcher.h"

#include "shell/ZpMainContext.h"

// Placeholders until the editors exist: nothing is opened.
void TEditDispatcher::actEditExecute() {}
void TEditDispatcher::EditRecord(const QString&) {}
void TEditDispatcher::EditSelectedFromList() {}
