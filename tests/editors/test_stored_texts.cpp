// What a user types or pastes into a box that edits a stored text: the box shows what the project
// keeps, a text holding characters a panel cannot store is refused at OK with their names while the
// project stays as it was, and what is taken comes back the same from save and reopen.
#include <functional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "editors/ZpActMsg.h"
#include "editors/ZpEditLIO.h"
#include "editors/ZpEditNet.h"
#include "editors/ZpIOEdits.h"
#include "editors/ZpIOMod.h"
#include "editors/ZpNodeWizard.h"
#include "platform/RadioGroup.h"
#include "model/WIOChan.h"
#include "tests/editors/EditFixture.h"
#include "tests/editors/IOEditorFixture.h"
#include "tests/editors/NodeFixture.h"
#include "tests/editors/QConfFixture.h"
#include "ui/ZpStoredText.h"

namespace {

QString Q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

// A paste through the clipboard, over the whole text, as a user pastes.
void Paste(QLineEdit* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    box->selectAll();
    box->paste();
}

QString Refusal(const QString& text, const QString& named)
{
    return QStringLiteral("The text \"") + text + QStringLiteral("\" holds characters a panel cannot store: ") + named +
           QStringLiteral(". Please replace them.");
}

struct TTextCase {
    const char* Kind;
    std::u16string Typed;
    std::u16string Shown;  // what the box shows, and what is stored when taken
    std::u16string Named;  // the characters the refusal names; empty: the text is taken
};

// The kinds of text engineers type or paste, tried in the site name (25 characters).
const TTextCase kCases[] = {
    {"Cyrillic", u"Объект 7", u"Объект 7", u"О (U+041E), б (U+0431), ъ (U+044A), е (U+0435), к (U+043A), т (U+0442)"},
    {"Greek", u"Αθήνα", u"Αθήνα", u"Α (U+0391), θ (U+03B8), ή (U+03AE), ν (U+03BD), α (U+03B1)"},
    {"Turkish", u"Şişli", u"Şişli", u"Ş (U+015E), ş (U+015F)"},
    {"CJK", u"東京駅", u"東京駅", u"東 (U+6771), 京 (U+4EAC), 駅 (U+99C5)"},
    {"Hebrew", u"שלום", u"שלום", u"ש (U+05E9), ל (U+05DC), ו (U+05D5), ם (U+05DD)"},
    {"Arabic", u"مرحبا", u"مرحبا", u"م (U+0645), ر (U+0631), ح (U+062D), ب (U+0628), ا (U+0627)"},
    {"emoji with a line break", u"Fire \U0001F525\nHall", u"Fire \U0001F525 Hall", u"\U0001F525 (U+1F525)"},
    {"combining accent", u"Cafe\u0301 Nord", u"Caf\u00e9 Nord", u""},
    {"Windows-1252 extras", u"\u20ac5 \u201ex\u201c \u2013 \u2122", u"\u20ac5 \u201ex\u201c \u2013 \u2122", u""},
    {"tab", u"Hall\tEast", u"Hall East", u""},
    {"line break", u"Hall\nEast", u"Hall East", u""},
    {"carriage return and line feed", u"Hall\r\nEast", u"Hall East", u""},
    {"bell", u"Hall\aEast", u"Hall East", u""},
    {"markup", u"<b>A&amp;B</b> \"q\"", u"<b>A&amp;B</b> \"q\"", u""},
    {"blanks around", u"  Hall  ", u"  Hall  ", u""},
    {"exact width", u"ABCDEFGHIJKLMNOPQRSTUVWXY", u"ABCDEFGHIJKLMNOPQRSTUVWXY", u""},
    {"one more than the width", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"ABCDEFGHIJKLMNOPQRSTUVWXY", u""},
};

class StoredTexts : public IOEditorFixture {
protected:
    QString HeaderPath() const { return dir.filePath(QStringLiteral("p/Site.qzp")); }
    void Reopen()
    {
        net().CloseProject();
        ASSERT_EQ(net().OpenProjectFiles(HeaderPath(), "site.avl", "", false), orOpen);
    }
};

}  // namespace

TEST(StoredTextBox, KeepsOneLineAsItIsTypedAndLeavesTheCursorAfterThePaste)
{
    QLineEdit box;
    box.setMaxLength(15);
    KeepStorable(&box);
    box.setText(QStringLiteral("AB"));
    box.setCursorPosition(1);
    box.insert(QStringLiteral("x\r\ny"));
    EXPECT_EQ(box.text(), "Ax yB");
    EXPECT_EQ(box.cursorPosition(), 4);
    // A letter and its accent typed apart are the one character the record holds.
    box.setText(QStringLiteral("Cafe"));
    box.end(false);
    box.insert(QString(QChar(0x0301)));
    EXPECT_EQ(box.text(), QString::fromUtf16(u"Caf\u00e9"));
    // The width stays.
    Paste(&box, QStringLiteral("123456789012345678"));
    EXPECT_EQ(box.text(), "123456789012345");

    // An editable list's box the same.
    QComboBox list;
    list.setEditable(true);
    KeepStorable(&list);
    Paste(list.lineEdit(), QStringLiteral("Hall\tWest"));
    EXPECT_EQ(list.currentText(), "Hall West");
}

TEST_F(StoredTexts, EachKindOfTextInTheSiteNameIsRefusedOrKeptThroughSaveAndReopen)
{
    MakeProject();
    net().FSiteName = QStringLiteral("Old site");
    ASSERT_TRUE(net().WriteHeaderFile(0));
    for (const TTextCase& c : kCases) {
        SCOPED_TRACE(c.Kind);
        const bool refused = !c.Named.empty();
        const QString before = net().FSiteName;
        DialogScript script;
        script.Form("frmEditSite", [&](QDialog* d) {
            auto& f = *static_cast<TfrmEditSite*>(d);
            Paste(f.txtName, Q(c.Typed));
            EXPECT_EQ(f.txtName->text(), Q(c.Shown));
            f.cmdOK->click();
            if (!refused)
                return;
            // The form stays open with the text to mend, the project as it was.
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.txtName->text(), Q(c.Shown));
            EXPECT_EQ(net().FSiteName, before);
            f.cmdCancel->click();
        });
        if (refused)
            script.Message(Refusal(Q(c.Shown), Q(c.Named)), TMsgDlgType::mtWarning);
        EditSiteRecord(*ctx);
        EXPECT_TRUE(script.Done());
        if (refused) {
            EXPECT_EQ(net().FSiteName, before);
            continue;
        }
        EXPECT_EQ(net().FSiteName, Q(c.Shown));
        ASSERT_TRUE(net().WriteHeaderFile(0));
        Reopen();
        EXPECT_EQ(net().FSiteName, Q(c.Shown));
    }
}

// A site name longer than the box takes, kept by the open of a header an earlier release wrote,
// shows whole and goes back as it is on OK; shortened, it keeps the rest; a name the user types or
// pastes over it holds the box's width, in the box before OK as in the project after it.
TEST_F(StoredTexts, ASiteNameLongerThanTheBoxIsKeptUnlessTheUserChangesIt)
{
    MakeProject();
    const QString kept = QStringLiteral("North Harbour Cold Store Building 7");
    const QString longer = QStringLiteral("South Quay Refrigerated Warehouse Number 12");
    ASSERT_GT(kept.size(), 25);
    ASSERT_GT(longer.size(), kept.size());
    const auto key = [](QLineEdit* box, Qt::Key k, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    };
    const struct {
        const char* what;
        QString stored;
        std::function<void(QLineEdit*)> edit;  // none: the user leaves the box as it is
        QString result;
    } cases[] = {
        {"left as it is", kept, {}, kept},
        {"shortened", kept, [](QLineEdit* box) { Paste(box, QStringLiteral("North Harbour")); },
         QStringLiteral("North Harbour")},
        {"its end rubbed out",
         kept,
         [&key](QLineEdit* box) {
             box->end(false);
             key(box, Qt::Key_Backspace);
             key(box, Qt::Key_Backspace);
         },
         kept.chopped(2)},
        {"a letter typed after it", kept,
         [&key](QLineEdit* box) {
             box->end(false);
             key(box, Qt::Key_X, QStringLiteral("x"));
         },
         kept},
        {"a longer name pasted over it", kept, [&longer](QLineEdit* box) { Paste(box, longer); }, longer.left(25)},
        {"a name typed over it", kept,
         [&key](QLineEdit* box) {
             box->selectAll();
             for (const QChar c : QStringLiteral("Dock 3"))
                 key(box, Qt::Key_unknown, QString(c));
         },
         QStringLiteral("Dock 3")},
        {"a short name, a long one pasted", QStringLiteral("Site"), [&kept](QLineEdit* box) { Paste(box, kept); },
         kept.left(25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net().FSiteName = c.stored;
        DialogScript script;
        script.Form("frmEditSite", [&](QDialog* d) {
            auto& f = *static_cast<TfrmEditSite*>(d);
            EXPECT_EQ(f.txtName->text(), c.stored);
            // Shown whole: the box is wide enough for the name.
            EXPECT_GE(f.txtName->contentsRect().width(), f.txtName->fontMetrics().horizontalAdvance(c.stored));
            if (c.edit)
                c.edit(f.txtName);
            // What is stored is what the box shows.
            EXPECT_EQ(f.txtName->text(), c.result);
            f.cmdOK->click();
        });
        EditSiteRecord(*ctx);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(net().FSiteName, c.result);
    }
}

TEST_F(StoredTexts, ARefusedTextIsMendedInTheOpenForm)
{
    MakeProject();
    DialogScript script;
    script.Form("frmEditSite", [](QDialog* d) {
        auto& f = *static_cast<TfrmEditSite*>(d);
        Paste(f.txtName, QString::fromUtf16(u"Объект 7"));
        f.cmdOK->click();
        ASSERT_TRUE(f.isVisible());
        Paste(f.txtName, QStringLiteral("Site 7"));
        f.cmdOK->click();
    });
    script.MessageContaining(QStringLiteral("holds characters a panel cannot store"));
    EditSiteRecord(*ctx);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(net().FSiteName, "Site 7");
}

TEST_F(StoredTexts, UserMessagesAreRefusedAtSaveAndKeptOneLine)
{
    MakeProject();
    const QStringList original = net().FUserMessages;
    DialogScript script;
    script.Form("frmActMsg", [&original](QDialog* d) {
        auto& f = *static_cast<TfrmActMsg*>(d);
        f.lstActMsg->setCurrentRow(0);
        f.lstActMsgDblClick();
        Paste(f.txtEditMsg, QString::fromUtf16(u"Пожар"));
        f.cmdSaveMsg->click();
        EXPECT_EQ(f.lstActMsg->item(0)->text(), original.at(10));
        // The refusal left the message in the box, the list locked until it is saved.
        EXPECT_FALSE(f.lstActMsg->isEnabled());
        Paste(f.txtEditMsg, QStringLiteral("Gas\r\nrelease"));
        EXPECT_EQ(f.txtEditMsg->text(), "Gas release");
        f.cmdSaveMsg->click();
        f.cmdOK->click();
    });
    script.Message(Refusal(QString::fromUtf16(u"Пожар"), QString::fromUtf16(u"П (U+041F), о (U+043E), ж (U+0436), а (U+0430), р (U+0440)")), TMsgDlgType::mtWarning);
    EXPECT_TRUE(actActionTextExecute(*ctx));
    EXPECT_TRUE(script.Done());
    QStringList expected = original;
    expected[10] = QStringLiteral("Gas release");
    EXPECT_EQ(net().FUserMessages, expected);
    // Nothing moved: the twenty messages come back in their places.
    ASSERT_TRUE(net().WriteHeaderFile(0));
    net().CloseProject();
    ASSERT_EQ(net().OpenProjectFiles(dir.filePath(QStringLiteral("p/Site.qzp")), "site.avl", "", false), orOpen);
    EXPECT_EQ(net().FUserMessages, expected);
}

namespace {
// The editor a grid opens on a cell, given a paste and committed with Enter as a user does.
void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // The page that holds the grid comes to the front, as it does for the user who types there.
    for (QWidget* w = grid; w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(w);
    ASSERT_TRUE(grid->isVisible());
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    Paste(editor, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The grid takes the text from the editor once the key's own handling is over.
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->indexWidget(grid->currentIndex()), nullptr);
    // The closed editor is only deleted later: until then it still holds the typed text, and the
    // form's check of its boxes would find the text there rather than in the grid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

TEST_F(StoredTexts, GridCellsOfLocalIOAndModulesAreOneLineAndRefusedAtOK)
{
    MakeProject();
    const int module = AddModule(1, 3, QStringLiteral("Module"));
    const QByteArray modulesBefore = ModuleBytes();
    // Refused: the module's name, then a channel's text; the project keeps what it had.
    DialogScript script;
    script.Form("frmIOModule", [](QDialog* d) {
        auto& f = *static_cast<TfrmIOModule*>(d);
        Paste(f.txtName, QString::fromUtf16(u"Şişli"));
        f.cmdOK->click();
        ASSERT_TRUE(f.isVisible());
        Paste(f.txtName, QStringLiteral("Sisli"));
        TypeIntoCell(f.stg18, 1, 1, QString::fromUtf16(u"Hall\n東"));
        EXPECT_EQ(f.stg18->item(1, 1)->text(), QString::fromUtf16(u"Hall 東"));
        f.cmdOK->click();
        ASSERT_TRUE(f.isVisible());
        EXPECT_EQ(f.stg18->currentRow(), 1);
        f.cmdCancel->click();
    });
    script.Message(Refusal(QString::fromUtf16(u"Şişli"), QString::fromUtf16(u"Ş (U+015E), ş (U+015F)")), TMsgDlgType::mtWarning);
    script.Message(Refusal(QString::fromUtf16(u"Hall 東"), QString::fromUtf16(u"東 (U+6771)")), TMsgDlgType::mtWarning);
    EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(module), nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ModuleBytes(), modulesBefore);

    // Taken: a pasted line break is a blank in the cell and in the record.
    DialogScript taken;
    taken.Form("frmIOModule", [](QDialog* d) {
        auto& f = *static_cast<TfrmIOModule*>(d);
        TypeIntoCell(f.stg18, 1, 1, QStringLiteral("Hall\r\nEast"));
        EXPECT_EQ(f.stg18->item(1, 1)->text(), "Hall East");
        f.cmdOK->click();
    });
    taken.Form("frmEditLIO", [](QDialog* d) {
        auto& f = *static_cast<TfrmEditLIO*>(d);
        TypeIntoCell(f.stg2, 1, 1, QStringLiteral("Bells\tWest"));
        EXPECT_EQ(f.stg2->item(1, 1)->text(), "Bells West");
        // A text put in the cell whole, as a paste of cells does, the same.
        f.stg2->item(2, 1)->setText(QStringLiteral("Gas\nRoom"));
        EXPECT_EQ(f.stg2->item(2, 1)->text(), "Gas Room");
        f.cmdOK->click();
    });
    EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(module), nullptr);
    EditLocalIORecord(*ctx);
    EXPECT_TRUE(taken.Done());
    EXPECT_EQ(Channel(module, 2).Location.str(), "Hall East");
    ASSERT_TRUE(localIO().FindType(uint16_t(Panel()), 11));
    EXPECT_EQ(localIO().FRecord.Location.str(), "Bells West");
}

// The last row of each grid is checked as the first is: a text there that a panel cannot store is
// refused at OK with that row made current, and the project keeps what it had.
TEST_F(StoredTexts, AGridsLastRowIsRefusedAtOKAsItsFirstIs)
{
    MakeProject();
    const int module = AddModule(1, 3, QStringLiteral("Module"));
    const QString greek = QString::fromUtf16(u"\u0391\u03b8\u03ae\u03bd\u03b1");
    const QString named = QString::fromUtf16(u"\u0391 (U+0391), \u03b8 (U+03B8), \u03ae (U+03AE), \u03bd (U+03BD), "
                                             u"\u03b1 (U+03B1)");
    const auto refusedInLastRow = [&](QTableWidget* grid, QPushButton* ok, QPushButton* cancel) {
        const int last = grid->rowCount() - 1;
        TypeIntoCell(grid, last, 1, greek);
        ok->click();
        EXPECT_TRUE(grid->window()->isVisible());
        EXPECT_EQ(grid->currentRow(), last);
        cancel->click();
    };
    const auto localIOBytes = [&] { return TableBytes(localIO()); };
    const QByteArray modulesBefore = ModuleBytes();
    const QByteArray localBefore = localIOBytes();
    DialogScript script;
    script.Form("frmIOModule", [&](QDialog* d) {
        auto& f = *static_cast<TfrmIOModule*>(d);
        refusedInLastRow(f.stg18, f.cmdOK, f.cmdCancel);
    });
    script.Message(Refusal(greek, named), TMsgDlgType::mtWarning);
    for (const bool outputs : {false, true}) {
        script.Form("frmEditLIO", [&, outputs](QDialog* d) {
            auto& f = *static_cast<TfrmEditLIO*>(d);
            refusedInLastRow(outputs ? f.stg2 : f.stg1, f.cmdOK, f.cmdCancel);
        });
        script.Message(Refusal(greek, named), TMsgDlgType::mtWarning);
    }
    EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(module), nullptr);
    EditLocalIORecord(*ctx);
    EditLocalIORecord(*ctx);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ModuleBytes(), modulesBefore);
    EXPECT_EQ(localIOBytes(), localBefore);
}

// ---- The panel editor ----

TEST_F(NodeFixture, PanelNameAndTextAreRefusedOrKeptAsTheyAreStored)
{
    MakeProject();
    const int panel = AddPanel('H', 1, QStringLiteral("Panel 1"));
    Open(panel);
    const auto files = Files();
    EXPECT_EQ(Show(
                  [](TfrmNode& f) {
                      Paste(f.txtPanelName, QString::fromUtf16(u"Αθήνα"));
                      f.cmdOK->click();
                      ASSERT_TRUE(f.isVisible());
                      f.cmdCancel->click();
                  },
                  [](DialogScript& s) { s.Message(Refusal(QString::fromUtf16(u"Αθήνα"), QString::fromUtf16(u"Α (U+0391), θ (U+03B8), ή (U+03AE), ν (U+03BD), α (U+03B1)")), TMsgDlgType::mtWarning); }),
              mrCancel);
    for (const auto& [name, bytes] : Files())
        EXPECT_EQ(bytes, files.at(name)) << name.toStdString();

    Open(panel);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  Paste(f.txtPanelName, QStringLiteral("North\nWing"));
                  Paste(f.cmbLocation->lineEdit(), QString::fromUtf16(u"Caf\u0065\u0301 \u20ac\tBar"));
                  EXPECT_EQ(f.txtPanelName->text(), "North Wing");
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(panel).Name.str(), "North Wing");
    EXPECT_EQ(Panel(panel).PanelText.str(), QString::fromUtf16(u"Caf\u00e9 \u20ac Bar"));
}

// ---- Quick Config ----

TEST_F(QConfGrid, LocationTextsAreOneLineAsTypedAndRefusedAtBack)
{
    constexpr int text = TfrmQConf::colLocationText;
    Open({Row(1, 0, "OPT", 1, "Hall", 1), Row(2, 0, "OPT", 1, "Stairs", 2)});
    QLineEdit* editor = Edit(0, text);
    ASSERT_NE(editor, nullptr);
    Paste(editor, QStringLiteral("Hall\nEast"));
    EXPECT_EQ(editor->text(), "Hall East");
    Commit(editor);
    EXPECT_EQ(Cell(0, text), "Hall East");
    Type(1, text, QString::fromUtf16(u"Лестница\t2"));
    EXPECT_EQ(Cell(1, text), QString::fromUtf16(u"Лестница 2"));
    // A text put in whole, by the grid's own paste or a replace, loses its control characters too.
    form.PrivateClipboard = QStringList{QStringLiteral("Gate\r\nHouse")};
    Grid()->setCurrentCell(0, text);
    form.actPasteExecute();
    EXPECT_EQ(Cell(0, text), "Gate House");
    form.ReplaceReplace(QStringLiteral("House"), QStringLiteral("Lodge\tEast"));
    EXPECT_EQ(Cell(0, text), "Gate Lodge East");
    {
        DialogScript script;
        script.Message(Refusal(QString::fromUtf16(u"Лестница 2"), QString::fromUtf16(u"Л (U+041B), е (U+0435), с (U+0441), т (U+0442), н (U+043D), и (U+0438), ц (U+0446), а (U+0430)")),
                       TMsgDlgType::mtWarning);
        form.cmdBackClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Grid()->currentRow(), 1);
    Type(1, text, QStringLiteral("Stairs 2"));
    DialogScript none;
    form.cmdBackClick();
    EXPECT_FALSE(form.isVisible());
    QStringList texts;
    for (const RLoopDevice& r : form.LoopRows(0))
        texts << r.LocationText;
    EXPECT_EQ(texts, (QStringList{"Gate Lodge East", "Stairs 2"}));
}

// ---- The point editor and the new panel wizard ----

TEST_F(EditFixture, PointLocationTextIsOneLineAndRefusedAtOK)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(11, 1));
    EXPECT_EQ(Show(
                  [](TfrmEdit& f) {
                      Paste(f.cmbLocation->lineEdit(), QString::fromUtf16(u"\u05e9\u05dc\u05d5\u05dd\tHall"));
                      EXPECT_EQ(f.cmbLocation->currentText(), QString::fromUtf16(u"\u05e9\u05dc\u05d5\u05dd Hall"));
                      f.cmdOK->click();
                      ASSERT_TRUE(f.isVisible());
                      Paste(f.cmbLocation->lineEdit(), QStringLiteral("Hall\r\nEast"));
                      f.cmdOK->click();
                  },
                  [](DialogScript& s) {
                      s.Message(Refusal(QString::fromUtf16(u"\u05e9\u05dc\u05d5\u05dd Hall"),
                                        QString::fromUtf16(u"\u05e9 (U+05E9), \u05dc (U+05DC), \u05d5 (U+05D5), \u05dd (U+05DD)")),
                                TMsgDlgType::mtWarning);
                  }),
              mrOk);
    EXPECT_EQ(form->cmbLocation->currentText(), "Hall East");
}

TEST(NodeWizardTexts, NameAndTextHoldOnlyWhatAPanelStoresBeforeThePageIsLeft)
{
    TfrmNodeWizard w;
    w.RestoreDefaults();
    w.radgrpProto->SetItemIndex(TfrmNodeWizard::protoMaviro);
    w.radNumLoops->SetItemIndex(1);
    w.cmdNextClick();
    ASSERT_EQ(w.CurrentPage(), TfrmNodeWizard::pgWizPnlName);
    Paste(w.txtPanelName, QString::fromUtf16(u"\u015ei\u015fli\n1"));
    EXPECT_EQ(w.txtPanelName->text(), QString::fromUtf16(u"\u015ei\u015fli 1"));
    {
        DialogScript script;
        script.Message(Refusal(QString::fromUtf16(u"\u015ei\u015fli 1"), QString::fromUtf16(u"\u015e (U+015E), \u015f (U+015F)")),
                       TMsgDlgType::mtWarning);
        w.cmdNextClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(w.CurrentPage(), TfrmNodeWizard::pgWizPnlName);
    Paste(w.txtPanelName, QStringLiteral("Sisli 1"));
    Paste(w.cmbPanelText->lineEdit(), QStringLiteral("Gate\tHouse"));
    EXPECT_EQ(w.cmbPanelText->currentText(), "Gate House");
    DialogScript none;
    w.cmdNextClick();
    EXPECT_EQ(w.CurrentPage(), TfrmNodeWizard::pgWizLoops);
}
