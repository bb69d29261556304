// The dial-up window: the phone book kept with the settings, the key filter, Dial and Cancel, and
// the dot animation.
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "comms/ZpDialing.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Registry.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Drives a real dial-up window in dialer mode and checks it through its widgets, its DialRequested
// signal and the registry key that holds the phone book. A test that needs stored entries writes
// them before showing the window, because the list is filled on showing. Answers to boxes are
// queued in a DialogScript before the click that opens them, since the click does not return until
// the box is closed. The dialer mode is a global and the phone book outlives a window, so each
// test sets the one, clears the other and puts the mode back.
class Dialer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mode = gDialerMode;
        gDialerMode = true;
        TRegistry reg;
        // The form member is already constructed here, but it has not been shown, so clearing the
        // key now still gives the test an empty book.
        reg.DeleteKey(TfrmDialer::PhoneBookKey());
        QObject::connect(&form, &TfrmDialer::DialRequested, [this](const QString& n) { dialled << n; });
    }
    void TearDown() override
    {
        form.hide();
        gDialerMode = m_mode;
    }
    static void Write(const QList<std::pair<QString, QString>>& values)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(TfrmDialer::PhoneBookKey(), true));
        for (const auto& [name, value] : values)
            reg.WriteString(name, value);
    }
    // Reads the key itself rather than the window, so a test can tell what was stored from what is
    // merely listed. A missing key gives an empty list.
    static QStringList Book()
    {
        TRegistry reg;
        QStringList out;
        if (!reg.OpenKey(TfrmDialer::PhoneBookKey(), false))
            return out;
        for (const QString& name : reg.GetValueNames())
            out << name + '=' + reg.ReadString(name);
        return out;
    }
    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < form.lstvwModem->topLevelItemCount(); ++i)
            out << form.lstvwModem->topLevelItem(i)->text(0) + '|' + form.lstvwModem->topLevelItem(i)->text(1);
        return out;
    }
    // Sends real key presses so that the window's key filter runs, which setText would bypass.
    // Return carries no text, as it is a command and not a character to insert. sendEvent delivers
    // at once, so the result can be read as soon as this returns.
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
            QCoreApplication::sendEvent(form.txtNewnum, &press);
        }
    }

    // The panel-name box answered with `text` and the button of `result`.
    static std::function<void(QDialog*)> Answer(const QString& text, int result)
    {
        return [text, result](QDialog* box) {
            EXPECT_EQ(box->windowTitle(), "Enter Panel Name");
            box->findChild<QLineEdit*>("txtValue")->setText(text);
            box->done(result);
        };
    }

    TfrmDialer form;
    QStringList dialled;
    bool m_mode = false;
};

TEST_F(Dialer, PhoneBookLoadsThirtyThreeEntriesAndMissingNames)
{
    QList<std::pair<QString, QString>> values;
    // Writes 34 numbers, Number0 to Number33, one more than the window reads.
    for (int i = 0; i <= 33; ++i)
        values.append({QStringLiteral("Number%1").arg(i), QStringLiteral("0100 %1").arg(i)});
    values.append(std::pair<QString, QString>("NumName0", "Depot"));
    values.append(std::pair<QString, QString>("NumName7", "Seven"));
    // Write stores the pairs in order, so this replaces the "0100 5" written above.
    values.append(std::pair<QString, QString>("Number5", ""));  // an empty number is no entry
    Write(values);
    form.show();
    const QStringList rows = Rows();
    // Number0 to Number32 are 33 entries; the emptied Number5 drops out and leaves 32. Number33 is
    // not read, so the last row is "0100 32".
    ASSERT_EQ(rows.size(), 32);
    EXPECT_EQ(rows.first(), "Depot|0100 0");
    EXPECT_EQ(rows.at(1), "|0100 1");
    EXPECT_EQ(rows.at(4), "|0100 4");
    // Row 5 holds Number6, because the rows close up over the empty entry.
    EXPECT_EQ(rows.at(5), "|0100 6");
    EXPECT_EQ(rows.at(6), "Seven|0100 7");  // each name stays with its own number
    EXPECT_EQ(rows.last(), "|0100 32");
    EXPECT_EQ(form.lblstatus->text(), "Searching...");
    EXPECT_FALSE(form.cmdDial->isEnabled());
    EXPECT_TRUE(form.cmdSave->isVisible());
}

TEST_F(Dialer, SaveAsksForANameOnceAndDeleteWritesAtOnce)
{
    Write({{"Number0", "111"}, {"NumName0", "One"}, {"Number1", "222"}, {"NumName1", "Two"}});
    form.show();
    {
        DialogScript script;
        // Only one name is queued for the two saves of 333. The blanks around both the name and
        // the number are expected to be trimmed, which is also why "333" matches the " 333 " saved
        // first.
        script.Form("InputBox", Answer("  Three  ", mrOk));
        form.txtNewnum->setText(" 333 ");
        form.cmdSave->click();
        // The same number again is only listed again: no name is asked.
        form.txtNewnum->setText("333");
        form.cmdSave->click();
        // A cancelled name adds nothing.
        script.Form("InputBox", Answer("Four", mrCancel));
        form.txtNewnum->setText("444");
        form.cmdSave->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(Rows(), (QStringList{"One|111", "Two|222", "Three|333"}));
    form.lstvwModem->setCurrentItem(form.lstvwModem->topLevelItem(0));
    form.mnuDel->trigger();
    EXPECT_EQ(Rows(), (QStringList{"Two|222", "Three|333"}));
    // A restart reads the book as it was left: nothing past the count comes back.
    TfrmDialer again;
    again.show();
    // Deleting entry 0 moves the others down with their names: 222 goes from index 1 to 0 and 333
    // to 1. No Number2 or NumName2 may be left behind.
    EXPECT_EQ(Book(), (QStringList{"Number0=222", "NumName0=Two", "Number1=333", "NumName1=Three"}));
    EXPECT_EQ(again.lstvwModem->topLevelItemCount(), 2);
}

TEST_F(Dialer, AFullPhoneBookWarnsAndAddsNothing)
{
    QList<std::pair<QString, QString>> values;
    // The stored numbers start at 1000, so the 999 saved below is a new number and not a repeat of
    // a listed one.
    for (int i = 0; i < TfrmDialer::PhoneBookSize; ++i)
        values.append({QStringLiteral("Number%1").arg(i), QString::number(1000 + i)});
    Write(values);
    form.show();
    DialogScript script;
    script.MessageContaining("Delete one before saving another");
    form.txtNewnum->setText("999");
    form.cmdSave->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(form.lstvwModem->topLevelItemCount(), TfrmDialer::PhoneBookSize);
}

TEST_F(Dialer, OnlyDigitsAreTypedAndEnterDials)
{
    form.show();
    const struct {
        const char* typed;
        // A character that is not a digit becomes one blank instead of vanishing, so "12+3" gives
        // "12 3". The last case is two UTF-8 bytes but a single character once decoded, hence a
        // single blank.
        const char* number;
    } cases[] = {{"12+3", "12 3"}, {"0161\"4'9", "0161 4 9"}, {"9,0a", "9 0 "}, {"12\xc3\xa9", "12 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form.txtNewnum->clear();
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.txtNewnum->text(), c.number);
        EXPECT_EQ(form.lblnum->text(), c.number);
    }
    form.txtNewnum->setText("0161 496");
    // Enabled by hand, so that finding it disabled after Enter shows that the dial did it.
    form.cmdDial->setEnabled(true);
    Type("\r");
    EXPECT_EQ(dialled, QStringList{"0161 496"});
    EXPECT_FALSE(form.cmdDial->isEnabled());
    EXPECT_TRUE(form.lbldialing->isVisible());
}

TEST_F(Dialer, DialNeedsANumber)
{
    DialogScript script;
    form.show();
    script.Message("Invalid Phone Number");
    form.cmdDialClick();
    // Outside dialer mode a project panel without a number is refused too.
    form.hide();
    // The mode changes while the window is hidden, and the next show takes it up: the number box
    // is then no longer visible.
    gDialerMode = false;
    form.lstvwModem->clear();
    new QTreeWidgetItem(form.lstvwModem, {"Panel 3", ""});
    form.lstvwModem->setCurrentItem(form.lstvwModem->topLevelItem(0));
    form.lstvwModem->show();
    form.show();
    // A number in the label does not help here: the selected panel's own number is empty, and the
    // dial is still refused.
    form.lblnum->setText("5");
    script.Message("Invalid Phone Number");
    form.cmdDialClick();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(dialled.isEmpty());
    EXPECT_FALSE(form.txtNewnum->isVisible());
}

TEST_F(Dialer, DotsGrowAndStartAgainAfterTenTicks)
{
    form.show();
    QStringList seen;
    for (int i = 0; i < 11; ++i) {
        // Calls the tick handler directly, so the test does not depend on real time.
        form.Timer1Timer();
        seen << form.lbldots->text();
    }
    EXPECT_EQ(seen.at(0), "..");
    // Two dots are added per tick, so the ninth tick shows 2 * 9 = 18. The tenth starts again at
    // one dot, and the eleventh makes it three.
    EXPECT_EQ(seen.at(8), QString(18, u'.'));
    EXPECT_EQ(seen.at(9), ".");
    EXPECT_EQ(seen.at(10), "...");
}

TEST_F(Dialer, CancelGivesUpTheCall)
{
    int cancelled = 0;
    QObject::connect(&form, &TfrmDialer::CancelRequested, [&] { ++cancelled; });
    form.show();
    // Puts the box in a disabled state first, so that the check below proves Cancel enables it
    // again.
    form.txtNewnum->setEnabled(false);
    form.cmdCancel->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(form.txtNewnum->isEnabled());
}

}  // namespace

TEST_F(Dialer, ANumberOrNameAPanelLinkCannotCarryIsRefusedAndLinesBecomeBlanks)
{
    form.show();
    form.txtNewnum->selectAll();
    // insert sends no key press, so the key filter does not see this text, much as with a paste.
    // The line break still becomes a blank, while the two Arabic-Indic digits stay in the box and
    // are refused only on Save or Dial.
    form.txtNewnum->insert(QString::fromUtf16(u"0161\n\u0663\u0664"));
    EXPECT_EQ(form.txtNewnum->text(), QString::fromUtf16(u"0161 \u0663\u0664"));
    {
        DialogScript script;
        script.MessageContaining(QString::fromUtf16(u"cannot store: \u0663 (U+0663), \u0664 (U+0664)."));
        form.cmdSave->click();
        script.MessageContaining(QString::fromUtf16(u"cannot store: \u0663 (U+0663), \u0664 (U+0664)."));
        form.cmdDialClick();  // as Enter in the box does
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(dialled.isEmpty());
    EXPECT_TRUE(Rows().isEmpty());
    // The name box refuses the same way and stays open for the name to be mended.
    form.txtNewnum->setText(QStringLiteral("0161 496"));
    DialogScript script;
    // This runs inside the cmdSave click further down, by which time the message for the first OK
    // has been queued as well. The first OK must leave the box open; the second is accepted, with
    // the tab in the name turned into a blank.
    script.Form("InputBox", [](QDialog* box) {
        auto* value = box->findChild<QLineEdit*>(QStringLiteral("txtValue"));
        value->setText(QString::fromUtf16(u"\u6771\u4eac\tOffice"));
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        ASSERT_TRUE(box->isVisible());
        value->setText(QStringLiteral("Tokyo\tOffice"));
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    script.MessageContaining(QString::fromUtf16(u"cannot store: \u6771 (U+6771), \u4eac (U+4EAC)."));
    form.cmdSave->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Rows(), (QStringList{"Tokyo Office|0161 496"}));
}
