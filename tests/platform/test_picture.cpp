// Pictures: a sound JPEG decodes; truncated, hostile or empty files are refused without harm.
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/BalloonTip.h"
#include "platform/Picture.h"

namespace {

QByteArray sampleJpeg()
{
    QImage img(64, 48, QImage::Format_RGB888);
    img.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "jpeg");
    if (!writer.write(img))
        return {};
    return bytes;
}

TEST(Picture, JpegDecodesThroughLibjpeg)
{
    const QByteArray jpeg = sampleJpeg();
    if (jpeg.isEmpty())
        GTEST_SKIP() << "Qt has no JPEG writer here to make the sample";
    QImage img;
    QString error;
    ASSERT_TRUE(DecodeJpeg(jpeg, img, &error)) << error.toStdString();
    EXPECT_EQ(img.size(), QSize(64, 48));
    EXPECT_NEAR(img.pixelColor(10, 10).red(), 200, 8);
}

TEST(Picture, BrokenJpegsAreRefusedCleanly)
{
    const QByteArray jpeg = sampleJpeg();
    if (jpeg.isEmpty())
        GTEST_SKIP() << "Qt has no JPEG writer here to make the sample";
    QByteArray hostileSize = jpeg;
    // Point the frame header's height and width at 65535 x 65535.
    const qsizetype sof = hostileSize.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    hostileSize[sof + 5] = char(0xFF);
    hostileSize[sof + 6] = char(0xFF);
    hostileSize[sof + 7] = char(0xFF);
    hostileSize[sof + 8] = char(0xFF);

    const QByteArray cases[] = {jpeg.left(jpeg.size() / 2), jpeg.left(3), QByteArray("\xFF\xD8garbage", 9),
                                QByteArray(1000, '\0'), hostileSize, QByteArray()};
    for (const QByteArray& bytes : cases) {
        QImage img;
        QString error;
        EXPECT_FALSE(DecodeJpeg(bytes, img, &error)) << bytes.size();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(img.isNull());
    }
}

TEST(Picture, FilesByExtension)
{
    QTemporaryDir dir;
    const QString truncated = dir.filePath("splash.JPG");
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xFF\xD8\xFF\xE0", 4));
    }
    QImage img;
    QString error;
    EXPECT_FALSE(LoadPictureFile(truncated, img, &error));
    EXPECT_FALSE(LoadPictureFile(dir.filePath("missing.bmp"), img, &error));
    EXPECT_TRUE(error.contains("cannot be opened"));

    QImage bmp(8, 8, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    ASSERT_TRUE(bmp.save(dir.filePath("splash.bmp"), "BMP"));
    ASSERT_TRUE(LoadPictureFile(dir.filePath("splash.bmp"), img, &error));
    EXPECT_EQ(img.size(), QSize(8, 8));
}

TEST(BalloonTip, IconIsTakenModuloFour)
{
    QWidget host;
    host.resize(200, 100);
    host.show();
    TBalloonTip* tip = CreateBalloonTip(&host, 6, "Panel 1", "Connected", Qt::yellow, Qt::black, QPoint(10, 10));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->icon(), TBalloonTip::Warning);
    EXPECT_TRUE(tip->isVisible());
    tip->close();
    EXPECT_EQ(CreateBalloonTip(nullptr, 1, "t", "x", Qt::yellow, Qt::black, QPoint()), nullptr);
}

}  // namespace
