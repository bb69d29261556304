#pragma once
// The add bar's items: what each navigator view offers to add, the device-family and radio lists,
// which node accepts which dragged key, and the info tips; and what the dispatcher needs of the
// add list on the window.
#include <vector>

#include <QString>

class TNetwork;

struct TAddBarItem {
    QString Caption;
    int Image = -1;  // the program's picture of what the item adds (AddBarItemPicture of its key)
    QString Key;
    bool operator==(const TAddBarItem&) const = default;
};

// The family buttons' down states, as the family list reads and presses them.
struct TFamilyButtons {
    bool Dodedaziv = false;
    bool RA95 = false;
    bool V90 = false;
    bool VEriviv = false;
    bool Status = false;
    bool ZUzevar = false;
    bool operator==(const TFamilyButtons&) const = default;
};

// What a view's fill leaves on the add bar besides its items.
enum class TFamilyColumn { Hidden, Shown, SlideIn };
struct TAddBarView {
    std::vector<TAddBarItem> Items;
    bool QuantityItems = false;         // "Add 2 New to Config" .. "Add 10 New to Config"
    TFamilyColumn Family = TFamilyColumn::Hidden;
    bool FamilyShown = false;           // the family column stays slid in for this loop
    TFamilyButtons Buttons;             // the family buttons after the fill (one may be pressed)
};

// The items of the view of `selectedKey`, with the tables of the open project. `familyShown`
// tells whether the family column was slid in already; `buttons` are the family buttons now.
TAddBarView AddBarItems(TNetwork& net, const QString& selectedKey, bool lite, bool familyShown,
                        const TFamilyButtons& buttons);
// The 'A' loop's devices of the families given (Dodedaziv pressed when none is), sorted by caption.
// `restrictRadio` leaves out the radio types a single-loop or non-variant Lite panel cannot take.
std::vector<TAddBarItem> FamilyListItems(TFamilyButtons& buttons, bool restrictRadio);
// The radio devices by panel code, for a panel whose type letter is not 'A'; sorted by caption.
std::vector<TAddBarItem> RadioCodeListItems(char panelType);
// The start page's two items: a new network project and a new Lite project.
std::vector<TAddBarItem> StartPageAddItems();
// Sorted by caption without regard to case, as the add list keeps them.
void SortAddBarItems(std::vector<TAddBarItem>& items);
// The picture of an item of that key: the one the panel, module, device or entry it adds shows in
// the tree, the list and the device dialog; -1 for a key that adds nothing.
int AddBarItemPicture(const QString& key);

// Whether the navigator node of `nodeKey` takes a drop of `dragKey`.
bool TreeViewDragOver(const QString& dragKey, const QString& nodeKey);
// The add list's tip of an item.
QString AddBarInfoTip(const QString& caption, const QString& key);
// "Add 2 New to Config" .. "Add 10 New to Config" are offered for this item.
bool AddCountItemsShown(const QString& key);

// The add list on the window, as the dispatcher reads and restores its selection.
class IAddBarList {
public:
    virtual ~IAddBarList() = default;
    virtual int SelectedIndex() const = 0;  // -1: no item selected
    virtual int ItemCount() const = 0;
    virtual bool HasFocus() const = 0;
    // The item is selected, made visible and focused.
    virtual void SelectItem(int index) = 0;
    virtual void Repaint() {}
    // The Dodedaziv button's click: the family list of that family alone.
    virtual void cmdlstDiscoClick() {}
    // The start page's items: the task pane starts a new project.
    virtual void NewProject(bool lite) = 0;
};
