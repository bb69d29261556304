#include "shell/ZpNotes.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>
#include <QToolBar>

#include "model/WNetwork.h"
#include "shell/ZpMainContext.h"
#include "shell/ZpMainSettings.h"

void TNotes::NewNotes()
{
    txtnotes->setEnabled(true);
    txtnotes->clear();
    if (mnuShowtlbNotes->isChecked())
        tlbnotes->show();
}

void TNotes::ClearNotes()
{
    txtnotes->clear();
    txtnotes->setEnabled(false);
    tlbnotes->hide();
}

// Placeholder until the notes editor exists: the notes file stays exactly as it was unpacked.
void TNotes::LoadNotes()
{
    txtnotes->setEnabled(true);
    const bool bar = m_context.Settings().FNotesBar;
    tlbnotes->setVisible(bar);
    mnuShowtlbNotes->setChecked(bar);
}

// Placeholder until the notes editor exists: the notes file is packed as the bytes it is; a new
// project gets an empty one, so that every project file holds its notes.
void TNotes::SaveNotes()
{
    const QString path = m_context.Network().FNotesFileName;
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        QFile notes(path);
        notes.open(QIODevice::WriteOnly);
    }
}
