#pragma once
// The single-panel text configuration file (".drq") read whole into the single-panel description,
// before anything of it touches a project: one value per line, Windows-1252, CR LF or LF line
// ends, line 1 not used. A file is either accepted whole or refused with the line and the reason.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "model/SinglePanelApply.h"

// The description keeps each panel point and sub-address line whole, for the line readers, and
// each entry's counts as the members it lists.
struct TSinglePanelParse {
    bool Accepted = false;
    int Line = 0;  // of a refusal
    QString Reason;
    TSinglePanelConfig Config;
    // The devices left out (unknown code, or past the panel's points), one line each.
    QStringList Skipped;
};

// Reads the whole file; writes nothing anywhere.
TSinglePanelParse ParseSinglePanelFile(const QByteArray& bytes);
