// The splash window at start: the built-in picture with its version labels, or the user's own
// picture (JPEG through libjpeg, otherwise a bitmap) unless it is too large to show, and what a
// missing picture file does.
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/unWTGeneralUtils.h"
#include "platform/Picture.h"
#include "ui/ZpSplash.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Appended to the path exactly as the setting holds it, so the leading space and the wording must
// match the message to the letter.
const QString kNotFound = QStringLiteral(
    " - The file Could not be found. It may have been moved or renamed. Please specify a valid file name.");

// Each test starts from cleared settings and a new global frmSplash, the window that SetupSplash
// acts on. Tests build their own TfrmMain after SetUp, so no stored setting from an earlier test
// reaches it.
class Splash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        ASSERT_TRUE(m_temp.isValid());
        frmSplash = new TfrmSplash;
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp fails. The pointer is then still the null
        // left by the previous TearDown, and deleting null does nothing.
        delete frmSplash;
        frmSplash = nullptr;
    }
    // A picture file of the given size and colour, written in `format`.
    QString Picture(const QString& name, const char* format, QSize size = QSize(200, 150))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 200));
        const QString path = m_temp.filePath(name);
        // The format is passed explicitly, so the name's extension does not decide the encoding.
        // EXPECT is used because ASSERT cannot return from a function that gives back a value.
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
    QTemporaryDir m_temp;
};

TEST_F(Splash, BuiltInPictureShowsTheVersionAndDate)
{
    TfrmMain main;
    main.SetupSplash();
    ASSERT_TRUE(frmSplash->isVisible());
    EXPECT_EQ(frmSplash->size(), QSize(478, 356));
    EXPECT_EQ(frmSplash->lblVer->text(), "V 6.0082");
    EXPECT_EQ(frmSplash->lblversion->text(), "V 6.0082");
    EXPECT_EQ(frmSplash->lbldate->text(), "03/02/2016");
    EXPECT_FALSE(frmSplash->lblversion->isHidden());
    EXPECT_FALSE(frmSplash->lbldate->isHidden());
}

TEST_F(Splash, NothingShowsWhenTheSplashIsOff)
{
    TfrmMain main;
    main.Settings().FSplashShow = false;
    // A custom picture is asked for and its path leads nowhere, so only the switched-off splash
    // can keep both the window and the message away.
    main.Settings().FSplashShowCustom = true;
    main.Settings().FSplashPath2 = "/no/such/picture.jpg";
    main.SetupSplash();  // no message either: nothing is looked at
    EXPECT_FALSE(frmSplash->isVisible());
}

TEST_F(Splash, CustomPictureIsChosenByTheJpegPathsExtension)
{
    const QString jpegUpper = Picture("Site.JPG", "JPG");
    const QString jpegLong = Picture("Site.jpeg", "JPG");
    const QString bitmap = Picture("Site.bmp", "BMP", QSize(120, 90));
    // One pixel over the limit on a single side is enough to be refused. The other side is 2
    // pixels, which keeps the file small; width is tried with a JPEG, height with a bitmap.
    const QString wideJpeg = Picture("Wide.jpg", "JPG", QSize(kMaxPictureSide + 1, 2));
    const QString tallBitmap = Picture("Tall.bmp", "BMP", QSize(2, kMaxPictureSide + 1));
    struct Case {
        const char* name;
        QString path;   // the bitmap setting
        QString path2;  // the JPEG setting
        QSize want;
    };
    // A wanted size of 478 x 356 means the built-in picture stayed. In the last case Site.jpeg in
    // the JPEG setting is passed over, so the bitmap setting decides and gives 120 x 90.
    const Case cases[] = {
        {"JPG in capitals decodes as JPEG", QString(), jpegUpper, QSize(200, 150)},
        {"bitmap", bitmap, QString(), QSize(120, 90)},
        {"jpeg extension is loaded as a bitmap and fails", jpegLong, QString(), QSize(478, 356)},
        {"JPEG past the size limit", QString(), wideJpeg, QSize(478, 356)},
        {"bitmap past the size limit", tallBitmap, QString(), QSize(478, 356)},
        {"jpeg extension in the JPEG setting falls to the bitmap one", bitmap, jpegLong, QSize(120, 90)},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that the size and hidden labels of the case before cannot
        // satisfy the checks.
        delete frmSplash;
        frmSplash = new TfrmSplash;
        TfrmMain main;
        main.Settings().FSplashShowCustom = true;
        main.Settings().FSplashPath = c.path;
        main.Settings().FSplashPath2 = c.path2;
        main.SetupSplash();
        ASSERT_TRUE(frmSplash->isVisible()) << c.name;
        EXPECT_EQ(frmSplash->size(), c.want) << c.name;
        EXPECT_EQ(frmSplash->Picture().size(), c.want) << c.name;
        // The labels are hidden even where the picture could not be used, unlike for a missing
        // file.
        EXPECT_TRUE(frmSplash->lblversion->isHidden()) << c.name;
        EXPECT_TRUE(frmSplash->lbldate->isHidden()) << c.name;
    }
    // The window still holds the last case, the 120 x 90 bitmap, so this is its centre. A bitmap
    // keeps colours exactly, so blue is still 200.
    EXPECT_EQ(QColor(frmSplash->Picture().pixel(60, 45)).blue(), 200);
}

TEST_F(Splash, AMissingCustomPictureIsNamedOnceAndForgotten)
{
    const struct {
        QString TMainSettings::*setting;
        const char* path;
    } cases[] = {
        {&TMainSettings::FSplashPath, "/pictures/gone.bmp"},
        {&TMainSettings::FSplashPath2, "/pictures/gone.jpg"},
    };
    for (const auto& c : cases) {
        TfrmMain main;
        main.Settings().FSplashShowCustom = true;
        main.Settings().*c.setting = c.path;
        {
            DialogScript script;
            script.Message(c.path + kNotFound);
            main.SetupSplash();
        }
        // The parentheses are needed: a call binds tighter than the pointer-to-member operator.
        EXPECT_TRUE((main.Settings().*c.setting).isEmpty()) << c.path;
        EXPECT_TRUE(frmSplash->isVisible());
        EXPECT_FALSE(frmSplash->lblversion->isHidden());  // the built-in picture stays
        DialogScript silent;
        main.SetupSplash();  // the next start says nothing
    }
}

TEST_F(Splash, AClickClosesOnlyTheModalPreview)
{
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    frmSplash->show();
    QCoreApplication::sendEvent(frmSplash->dxfSplash, &click);
    EXPECT_TRUE(frmSplash->isVisible());

    TfrmSplash preview;
    // Set before showing, since Qt does not apply a change of modality to a window already
    // visible.
    preview.setModal(true);
    preview.show();
    QCoreApplication::sendEvent(preview.dxfSplash, &click);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), mrOk);
    // The same preview is shown again to try the second way of closing it, the popup menu's
    // action.
    preview.show();
    preview.popmnuClose->trigger();
    EXPECT_FALSE(preview.isVisible());
}

}  // namespace
