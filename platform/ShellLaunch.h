#pragma once
// Asks the desktop to open a file or address with its default program.
#include <QString>

// Results as the callers compare them: above 32 the desktop took the request; 2 the file does not
// exist; 31 nothing could open it. With parameters the file is started as a program with them.
constexpr int kShellOpened = 42;
constexpr int kShellFileNotFound = 2;
constexpr int kShellNoAssociation = 31;
int ShellExecuteOpen(const QString& file, const QString& parameters, const QString& folder);
