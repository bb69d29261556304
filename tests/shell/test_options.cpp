// The Options dialog: OK with its folder check and memory notice, Cancel, the splash controls,
// the single-panel port page, the interval list and the picture preview.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpOption.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Sets the controls of one Options dialog by hand, then checks how the other controls, the
// messages and the result of the dialog follow. Tests that need it modal queue a step in a
// DialogScript and call ShowModal, and the step presses the buttons while the dialog is open.
// Others show the form directly or call its click handlers. The dialog also depends on the globals
// gCapacityMode and gProductMode, which are saved as the fixture is built and put back after each
// test.
class Options : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TfrmOptions form;
    int savedCapacity = gCapacityMode;
    uint8_t savedProduct = gProductMode;

    // This runs even when a fatal check ends a test early, so a changed mode does not leak into
    // the next one.
    void TearDown() override
    {
        gCapacityMode = savedCapacity;
        gProductMode = savedProduct;
    }
    // The button is found by its object name, and its handler has finished when click returns.
    static void press(QDialog* f, const char* name) { f->findChild<QPushButton*>(name)->click(); }
    // The file is closed as `f` goes out of scope, so the caller finds it at its full size.
    QString writeFile(const QString& name, qint64 size)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return f.fileName();
    }
};

TEST_F(Options, OkChecksTheFolderAndTellsOfAMemoryChange)
{
    gCapacityMode = 1;
    form.txtProjectFolder->setText(dir.path());
    struct Case {
        int slider;
        bool notice;
    };
    // The unchanged setting goes first, while the mode is sure to be 1. Moving the slider to 2
    // then differs from it and brings the notice, and the dialog still ends with OK.
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        form.SliderMem->setValue(c.slider);
        DialogScript script;
        script.Form("frmOptions", [&](QDialog* f) { press(f, "cmdOK"); });
        if (c.notice)
            script.Message("Memory Size has Changed - Please Restart " + QApplication::applicationDisplayName());
        EXPECT_EQ(ShowModal(&form), mrOk);
    }
}

// Each label of the memory slider stands under its tick: the tick within the label's text, the
// middle one centred under it, at the dialog's own size and a wider one.
TEST_F(Options, EachMemoryLabelStandsUnderItsTick)
{
    const QSlider& slider = *form.SliderMem;
    const QString captions[] = {"Low (32-128)", "Medium (128-256)", "High (256 +)"};
    // A width of 0 stands for the dialog's own size.
    for (const int width : {0, 600}) {
        SCOPED_TRACE(width);
        if (width > 0)
            form.resize(width, form.height());
        form.show();
        // Showing opens the first page.
        form.pgcOptions->setCurrentIndex(1);
        for (int value = 0; value < 3; ++value) {
            SCOPED_TRACE(captions[value].toStdString());
            // The option is filled in by hand so that the style can tell where the handle would
            // stand for each value without the slider being moved. The centre of the handle is
            // taken as the tick.
            QStyleOptionSlider option;
            option.initFrom(&slider);
            option.orientation = Qt::Horizontal;
            option.minimum = slider.minimum();
            option.maximum = slider.maximum();
            option.sliderPosition = option.sliderValue = value;
            option.tickPosition = slider.tickPosition();
            const int tick = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center().x();
            QLabel* label = nullptr;
            for (QLabel* l : form.findChildren<QLabel*>())
                if (l->text() == captions[value])
                    label = l;
            ASSERT_TRUE(label);
            ASSERT_TRUE(label->isVisible());
            // Where the label's text stands, in the slider's pixels.
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            const QRect box = label->contentsRect();
            // QRect's right() is the last pixel inside, hence the + 1. In a box 100 pixels wide
            // starting at 0, a text of 60 starts at 99 + 1 - 60 = 40 when aligned right and at 49
            // + 1 - 30 = 20 when centred.
            const int from = label->alignment() & Qt::AlignRight    ? box.right() + 1 - textWidth
                             : label->alignment() & Qt::AlignHCenter ? box.center().x() + 1 - textWidth / 2
                                                                     : box.left();
            // The label and the slider may have different parents, so both are mapped to the form
            // before they are subtracted.
            const int left = label->mapTo(&form, QPoint(from, 0)).x() - slider.mapTo(&form, QPoint(0, 0)).x();
            EXPECT_LE(left, tick);
            EXPECT_GE(left + textWidth, tick);
            if (value == 1) {
                EXPECT_NEAR(left + textWidth / 2.0, tick, 3);
            }
        }
        // Hiding the form makes the next round show it again, at the new width.
        form.hide();
    }
}

TEST_F(Options, MissingFolderKeepsTheDialogOpen)
{
    for (const QString& folder : {QString(), dir.filePath("none")}) {
        form.txtProjectFolder->setText(folder);
        DialogScript script;
        script.Form("frmOptions", [&](QDialog* f) {
            // The message comes up during this press, inside the form's step, so the script lists
            // it after the form. The dialog must then still be open, and it takes Cancel to end
            // it.
            press(f, "cmdOK");
            EXPECT_TRUE(f->isVisible());
            press(f, "cmdCancel");
        });
        script.Message("The default project folder - \r" + folder + "\rDoes not exist. Please specify a valid folder");
        EXPECT_EQ(ShowModal(&form), mrCancel);
    }
}

TEST_F(Options, SplashControlsFollowTheirBoxes)
{
    // The splash page is not the current one: ask for each control's own shown state.
    form.show();
    form.chkShowsplash->setChecked(true);
    form.chkUseCustom->setChecked(true);
    EXPECT_FALSE(form.bevSplash->isHidden());
    EXPECT_TRUE(form.cmdPreview->isHidden());  // no picture named yet
    // Switching the splash off both hides the custom box and unticks it. Switching it on again
    // brings the box back without its tick.
    form.chkShowsplash->setChecked(false);
    EXPECT_TRUE(form.chkUseCustom->isHidden());
    EXPECT_TRUE(form.bevSplash->isHidden());
    EXPECT_FALSE(form.chkUseCustom->isChecked());
    form.chkShowsplash->setChecked(true);
    EXPECT_FALSE(form.chkUseCustom->isHidden());
    EXPECT_FALSE(form.chkUseCustom->isChecked());

    // The preview button needs a picture name as well as the tick, so the name is filled in before
    // the box is ticked.
    form.txtFindSplash->setText("x.bmp");
    form.chkUseCustom->setChecked(true);
    EXPECT_FALSE(form.cmdPreview->isHidden());
    form.chkUseCustom->setChecked(false);
    EXPECT_TRUE(form.cmdPreview->isHidden());
}

TEST_F(Options, SinglePanelShowsOnlyThePanelPorts)
{
    // Starting from another page shows that opening the dialog goes back to the first one.
    form.pgcOptions->setCurrentIndex(2);
    gProductMode = 1;
    form.show();
    EXPECT_EQ(form.pgcOptions->currentIndex(), 0);
    EXPECT_TRUE(form.grpPort->isVisible());
    EXPECT_FALSE(form.grpModem->isVisible());
    EXPECT_FALSE(form.lblmodem->isVisible());
    // The product mode takes effect as the dialog is shown, so it is hidden and shown again after
    // the change.
    form.hide();
    gProductMode = 0;
    form.show();
    EXPECT_TRUE(form.grpModem->isVisible());
    TfrmOptions::SetItemIndex(form.radModem, 7);
    EXPECT_EQ(TfrmOptions::ItemIndex(form.radModem), 7);
    // An index of -1 stands for no choice, and setting it has to clear the one made before.
    TfrmOptions::SetItemIndex(form.radModem, -1);
    EXPECT_EQ(TfrmOptions::ItemIndex(form.radModem), -1);
}

TEST_F(Options, AutoSaveEnablesTheIntervalList)
{
    form.chkAuto->setChecked(true);
    form.cmbInterval->setCurrentIndex(3);
    EXPECT_TRUE(form.cmbInterval->isEnabled());
    // Switching auto save off disables the list but keeps the chosen interval for when it is
    // switched on again.
    form.chkAuto->setChecked(false);
    EXPECT_FALSE(form.cmbInterval->isEnabled());
    EXPECT_EQ(form.cmbInterval->currentIndex(), 3);
}

TEST_F(Options, PreviewRefusesWhatItCannotShow)
{
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString bitmap = dir.filePath("limit.bmp");
    ASSERT_TRUE(picture.save(bitmap, "BMP"));
    {
        // Padded up to exactly 2000 blocks: still shown.
        QFile f(bitmap);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The bytes are added after the picture data, so the bitmap still reads as before. 2000 *
        // 1024 is 2,048,000 bytes, the largest size shown here, and the next file is 1024 bytes
        // larger.
        f.write(QByteArray(2000 * 1024 - f.size(), '\0'));
    }
    // This file holds no picture at all, yet the message expected is the one about size, so the
    // size is judged before the content.
    const QString tooBig = writeFile("big.bmp", 2001 * 1024);
    // Both files hold the same JPEG picture. The ending decides: ".jpeg" is refused and ".JPG" is
    // taken in spite of its capitals.
    const QString jpegNamedJpeg = dir.filePath("picture.jpeg");
    ASSERT_TRUE(picture.save(jpegNamedJpeg, "JPEG"));
    const QString jpg = dir.filePath("picture.JPG");
    ASSERT_TRUE(picture.save(jpg, "JPEG"));

    struct Case {
        QString file;
        QString error;  // empty: the preview is shown
    };
    const Case cases[] = {
        {bitmap, {}},
        {jpg, {}},
        {tooBig, tooBig + " is too big for a valid .bmp file, it must be less than 2MB"},
        {jpegNamedJpeg, jpegNamedJpeg + " Error! "},
        {dir.filePath("none.bmp"), "Can not find file"},
    };
    for (const Case& c : cases) {
        form.txtFindSplash->setText(c.file);
        DialogScript script;
        if (c.error.isEmpty())
            script.Form("frmSplash", [](QDialog* splash) { splash->reject(); });
        else
            script.Message(c.error);
        form.cmdPreviewClick();
        // A refused name is cleared from the box, while one that could be shown stays.
        EXPECT_EQ(form.txtFindSplash->text().isEmpty(), !c.error.isEmpty()) << c.file.toStdString();
    }
}

TEST_F(Options, FolderBrowserKeepsTheTextWhenCancelled)
{
    form.txtProjectFolder->setText("/old");
    DialogScript script;
    // An empty answer stands for a cancelled chooser. The two answers are used in order, one for
    // each click below.
    script.File(TFileChoice::Folder, "").File(TFileChoice::Folder, dir.path());
    form.cmdFindProjectClick();
    EXPECT_EQ(form.txtProjectFolder->text(), "/old");
    form.cmdFindProjectClick();
    EXPECT_EQ(form.txtProjectFolder->text(), dir.path());
}

}  // namespace
