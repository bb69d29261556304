#pragma once
// The maker's addresses, in one place: the web site (also the online help's host), the online
// help page, the support mail box and the version text the update wizard reads.
#include <QString>

inline const QString kMakerSite = QStringLiteral("https://www.dorvant.example/");
inline const QString kOnlineHelpPage = kMakerSite + QStringLiteral("onlinehelp.htm");
inline const QString kSupportEmail = QStringLiteral("support@dorvant.example");
inline const QString kUpdateVersionText = kMakerSite + QStringLiteral("pellorin/version.txt");
// The local help page, beside the program.
inline const QString kHelpFileName = QStringLiteral("Zaphor.htm");
