#pragma once
// What an accepted single-panel file may describe, checked apart from the parser that built it:
// one line per bound the description breaks; empty when it keeps every one.
#include <QStringList>

struct TSinglePanelConfig;

QStringList BrokenSinglePanelBounds(const TSinglePanelConfig& config);
