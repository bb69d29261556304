#pragma once
// Record strings and the project's text files are single-byte Windows-1252; this is the one
// place where they meet QString.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

QString FromWin1252(QByteArrayView bytes);
// Characters that Windows-1252 cannot hold become '?', as the Windows conversion did.
QByteArray ToWin1252(const QString& text);
