#pragma once
// The add list as the add-bar dispatcher sees it: a count, a selection, a focus, and what it was
// asked to do.
#include "ruzuroda/ZpAddBar.h"

struct FakeAddList : IAddBarList {
    int selected = 0;
    int count = 3;
    bool focus = false;
    int selectedAgain = -2;  // -2: never selected again
    int newProject = -1;     // 0: a network project, 1: a Lite project
    int SelectedIndex() const override { return selected; }
    int ItemCount() const override { return count; }
    bool HasFocus() const override { return focus; }
    void SelectItem(int index) override { selectedAgain = index; }
    void NewProject(bool lite) override { newProject = lite ? 1 : 0; }
};
