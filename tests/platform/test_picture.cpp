// Pictures: a sound JPEG decodes; truncated, hostile or empty files are refused without harm.
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/BalloonTip.h"
#include "platform/Picture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PeakMemory.h"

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

// The frame header's height and width, in the order it holds them.
QByteArray withJpegSize(QByteArray jpeg, int width, int height)
{
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

QByteArray sampleBitmap(int width, int height)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    // The information header's width and height, little-endian.
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = char(width >> (8 * i));
        bytes[22 + i] = char(height >> (8 * i));
    }
    return bytes;
}

// The 54 bytes before the pixels of an uncompressed bitmap, bottom row first.
QByteArray bitmapHeader(int width, int height, int bitsPerPixel)
{
    const quint32 pixels = quint32(width) * quint32(height) * quint32(bitsPerPixel / 8);
    QByteArray h(54, '\0');
    const auto put = [&h](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            h[at + i] = char(value >> (8 * i));
    };
    h[0] = 'B';
    h[1] = 'M';
    put(2, 54 + pixels, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, quint32(width), 4);
    put(22, quint32(height), 4);
    put(26, 1, 2);
    put(28, quint32(bitsPerPixel), 2);
    put(34, pixels, 4);
    return h;
}

// A small file whose header declares a picture larger than the limit on either side is refused
// from its header, without the memory that size would take; one at the limit still loads.
TEST(Picture, AHugeDeclaredSizeIsRefusedBeforeDecoding)
{
    const QByteArray jpeg = sampleJpeg();
    if (jpeg.isEmpty())
        GTEST_SKIP() << "Qt has no JPEG writer here to make the sample";
    QTemporaryDir dir;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"huge.jpg", withJpegSize(jpeg, 16384, 16384)},
        {"wide.jpg", withJpegSize(jpeg, kMaxPictureSide + 1, 16)},
        {"tall.jpeg", withJpegSize(jpeg, 16, kMaxPictureSide + 1)},
        {"huge.bmp", sampleBitmap(8000, 8000)},
        {"wide.bmp", sampleBitmap(kMaxPictureSide + 1, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Bytes.isEmpty());
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        WriteBytes(path, c.Bytes);
        const PeakMemory peak;
        QImage img;
        QString error;
        EXPECT_FALSE(LoadPictureFile(path, img, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(img.isNull());
        if (path.endsWith(".bmp")) {
            EXPECT_FALSE(LoadBitmapFile(path, img, &error));
            EXPECT_TRUE(img.isNull());
        }
        if (peak.Growth() >= 0) {
            EXPECT_LT(peak.Growth(), 16 * 1024 * 1024);
        }
    }

    // Pictures at the limit load, the largest file among them too: a square at the limit at four
    // bytes a pixel, just under the bound on a file's size (decoding it takes a second or two, so
    // it is read once).
    QImage atLimit(kMaxPictureSide, 4, QImage::Format_RGB32);
    atLimit.fill(Qt::green);
    const QString largest = dir.filePath("square.bmp");
    WriteBytes(largest, bitmapHeader(kMaxPictureSide, kMaxPictureSide, 32));
    {
        QFile f(largest);
        ASSERT_TRUE(f.resize(54 + qint64(kMaxPictureSide) * kMaxPictureSide * 4));  // sparse: black pixels
    }
    const struct {
        QString Path;
        QSize Size;
        bool AlsoAsBitmap;
    } fits[] = {
        {dir.filePath("limit.jpg"), {kMaxPictureSide, 4}, false},
        {dir.filePath("limit.bmp"), {4, kMaxPictureSide}, true},
        {largest, {kMaxPictureSide, kMaxPictureSide}, false},
    };
    ASSERT_TRUE(atLimit.save(fits[0].Path, "JPG"));
    ASSERT_TRUE(atLimit.transformed(QTransform().rotate(90)).save(fits[1].Path, "BMP"));
    for (const auto& c : fits) {
        SCOPED_TRACE(c.Path.toStdString());
        QImage img;
        QString error;
        ASSERT_TRUE(LoadPictureFile(c.Path, img, &error)) << error.toStdString();
        EXPECT_EQ(img.size(), c.Size);
        if (c.AlsoAsBitmap) {
            ASSERT_TRUE(LoadBitmapFile(c.Path, img, &error)) << error.toStdString();
            EXPECT_EQ(img.size(), c.Size);
        }
    }
}

// A file of a gigabyte that starts as a sound bitmap is refused from its size: none of it is read.
TEST(Picture, AFileLongerThanAnyPictureIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.bmp");
    WriteBytes(path, sampleBitmap(8, 8));
    {
        QFile f(path);
        ASSERT_TRUE(f.resize(qint64(1) << 30));  // sparse: takes no room on the disk
    }
    const PeakMemory peak;
    QImage img;
    QString error;
    EXPECT_FALSE(LoadPictureFile(path, img, &error));
    EXPECT_EQ(error, QStringLiteral("The picture file %1 is too large to show.").arg(path));
    EXPECT_FALSE(LoadBitmapFile(path, img, &error));
    EXPECT_TRUE(img.isNull());
    if (peak.Growth() >= 0) {
        EXPECT_LT(peak.Growth(), 16 * 1024 * 1024);
    }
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
