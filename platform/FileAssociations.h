#pragma once
// The project files open the program from the desktop: a desktop entry (open, "Pre View" with P,
// "Synchronize" with S) and a MIME package that names ".avl", ".avw" and ".mvq" as its type, both
// in the user's data folder.
#include <QString>

QString ProjectMimeType();
// The desktop entry for the program at `programPath`; empty when the path cannot be written into
// one (a line break in it).
QString DesktopEntryText(const QString& programPath);
QString MimePackageText();

// Brings both files under `dataHome` (the user's data folder when empty) up to date and, for a
// file that changed, asks the desktop's tools, when installed, to refresh their databases. False
// when a file could not be written; nothing here stops the caller.
enum class TDesktopRefresh { Run, Skip };
bool RegisterFileAssociations(const QString& programPath, const QString& dataHome = QString(),
                              TDesktopRefresh refresh = TDesktopRefresh::Run);
