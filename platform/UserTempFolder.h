#pragma once
// The per-user temporary folder: $XDG_RUNTIME_DIR when the session provides it, else a folder of
// the system's temporary path that belongs to this user alone (mode 0700). Other users can neither
// read it nor create it first to catch what the program puts there.
#include <QString>

// Without a trailing separator; empty only when no private folder can be made at all.
QString UserTempFolder();
// Makes `path` a private folder of this user: created with mode 0700, or, when it exists, accepted
// only as a real folder (not a link) owned by this user, whose mode is then narrowed to 0700.
bool MakePrivateFolder(const QString& path);
