#pragma once
// The add bar below the list beside the tree: its title strip and roll-up, its height by the line
// above it, its page titles, and on the Items page the add list with the device-family column.
// The list's items come from the navigator view's fill; carrying one out is the configuration
// commands' (TConfigCommands::DispatchAddBarItem).
#include <array>

#include <QFrame>
#include <QListWidget>
#include <QObject>

#include "ruzuroda/ZpAddBar.h"

class IMainContext;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class TListView;

// The line above the bar: dragging it sets the bar's height.
class TLineSplitter : public QFrame {
    Q_OBJECT
public:
    explicit TLineSplitter(QWidget* bar, QWidget* parent);
    // The bar's height after a drag that ends `dy` pixels lower.
    void DragBy(int dy);
signals:
    void Moved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* m_bar;
    int m_pressY = 0;
    int m_pressHeight = 0;
};

// The add list: its drags carry the selected item's key under the program's own drag type.
class TAddList : public QListWidget {
    Q_OBJECT
public:
    explicit TAddList(QWidget* parent);
    std::function<void(const QString&)> DragKeySet;  // the key a drag starts with; empty when it ended
    static constexpr int KeyRole = Qt::UserRole + 1;
    // An item's caption is wrapped with these flags in the room under its picture in its cell.
    static constexpr int kCaptionFlags = int(Qt::AlignHCenter) | int(Qt::AlignTop) | int(Qt::TextWordWrap);
    QRect CaptionRoom(const QRect& cell) const;
    int CaptionMargin() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

struct TAddBarWidgets {
    QWidget* Window = nullptr;
    QWidget* pnlAddbar = nullptr;
    QTabWidget* pgcMain = nullptr;
    QWidget* tabItems = nullptr;
    QWidget* pnlRurevu = nullptr;
    TListView* ListView = nullptr;  // the list beside the tree takes drops too
};

class TAddBarPanel : public QObject, public IAddBarList {
    Q_OBJECT
public:
    TAddBarPanel(IMainContext& context, const TAddBarWidgets& widgets);

    static constexpr int kWorkingHeight = 200;
    static constexpr int kRolledUp = 21;
    static const QString kRolledUpTitle;

    // The list's hooks.
    void ClearAddList();
    void SetAddQuantityItemsVisible(bool visible);
    void FillAddList(const QString& selectedKey);
    void ShowStartItems();
    void FillFamilyList(TFamilyButtons buttons);
    void FillRadioCodeList();

    // Family buttons.
    void cmdlstDiscoClick() override;
    void FamilyClick(const char* button);
    void cmdRadioDevicesClick();
    void cmdLoopClick();

    // The add list's handlers.
    void lstAddDblClick();
    void mnuAddtoconfigClick(int tag);
    void mnupopAddbarPopup();
    void lstAddSelectItem();
    // A drop of `key` on the list beside the tree: added as by a double click.
    void ListViewDragDrop(const QString& key);

    // The bar's size and titles.
    void SetHeight(int height);
    void cmdAddBarClick();
    void CollapseAddBar();
    void Splitter1Moved();
    void pgcMainChange();
    void cmdfullsizeClick();
    void tmrslideTimer();
    QString PageTitle(int page) const;

    // IAddBarList.
    int SelectedIndex() const override;
    int ItemCount() const override;
    bool HasFocus() const override;
    void SelectItem(int index) override;
    void Repaint() override;
    void NewProject(bool lite) override;
    std::function<void(bool)> OnNewProject;

    TAddList* lstAdd = nullptr;
    QWidget* ppnlmainaddbartop = nullptr;
    QToolButton* cmdAddBar = nullptr;
    QLabel* pnlmainaddbartop = nullptr;
    TLineSplitter* Splitter1 = nullptr;
    QTimer* tmrslide = nullptr;
    int FSlideTag = 0;
    QMenu* mnupopAddbar = nullptr;
    std::array<QAction*, 10> mnuAdd{};  // "Add 1 New to Config" .. "Add 10 New to Config"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetItems(const std::vector<TAddBarItem>& items);
    QToolButton* Button(const char* name) const;
    TFamilyButtons Buttons() const;
    void SetButtons(const TFamilyButtons& buttons);
    void SetOpenState(bool open);
    void Dispatch(const QString& key, int count);

    IMainContext& m_context;
    TAddBarWidgets w;
};
