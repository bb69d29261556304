#pragma once
// The window-free steps of project files: the private working folders, unpacking a project file
// into one, and packing the project's files back into a project file. Shared by the project-file
// commands and the benchmarks.
#include <QString>

#include "platform/ZipArchive.h"

class TNetwork;

// The folder "Pellorin" in the per-user temporary folder, under which each project gets its
// working folder.
QString WorkingRootPath();
// Removes what earlier runs left in the working root: every sub-folder whose name does not begin
// with "." goes, once the files directly inside it are deleted; one that still holds a folder
// stays. The root is then removed when empty and made again, private to the user. Links are
// removed, never followed.
void EmptyWorkingFolder(const QString& root);

// `path` with its last extension replaced by `ext` (which carries its dot).
QString ChangeFileExt(const QString& path, const QString& ext);

struct TUnpackedProject {
    QString Folder;      // the fresh working folder, without a trailing separator
    QString HeaderPath;  // the first ".qzp" entry, or empty
    QString NotesPath;   // the first ".txt" entry, or empty
    QString UnheldName;  // the record file name that refused the archive for a control character
};
// A fresh working folder "Pellorin-" + the time of day under `root`, made without parents; empty
// when it cannot be made.
QString MakeProjectFolder(const QString& root);
// Unpacks the project file into `folder`. Refused (and the folder left empty) when the archive is
// unreadable or hostile, or when the header of an earlier format (which the upgrade reads) names a
// record file outside the folder or with a control character (`out.UnheldName`).
TZipResult UnpackProjectFile(const QString& path, const QString& folder, TUnpackedProject& out);
// What the user is told of a record file name holding a control character.
QString UnheldNameText(const QString& name);
// Packs the project's header, notes and record files, all from its working folder, into a new
// archive at `archive`.
TZipResult PackProjectFiles(const TNetwork& net, const QString& archive);
// The save between the wait window's showing and hiding: stamps the panels, writes the header and
// what the tables' files lack (TNetwork::SaveTables), closes the tables, packs the files into the
// project file and opens the tables again. False when anything could not be written; the project
// file is then as it was, and when a working file could not be written (the network's write error
// still set) the tables were left open with every change in them. Nothing is written for a project
// whose record file names the header could not keep, or that leave the folder (CheckRecordFileNames).
bool SaveProjectFiles(TNetwork& net, bool lite, bool quickLoad);
