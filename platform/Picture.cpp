/*
 * Reads a whole picture file into memory after checking its length, then decodes it by one of two
 * routes. JPEG data goes to libjpeg, whose fatal errors jump back into decodeInto and become a
 * message; other data goes through QImageReader. Both routes check the declared size before
 * decoding, and both decode into a local image, so the caller's image changes only on success.
 */
#include "platform/Picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <jpeglib.h>

#include "model/unWTGeneralUtils.h"

namespace {
// libjpeg's default error handler ends the process; this one jumps back to the decoder instead.
struct JpegError {
    // Must stay the first member: libjpeg holds a pointer to this part, and jpegErrorExit casts it
    // back to the whole struct.
    jpeg_error_mgr base;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void jpegErrorExit(j_common_ptr info)
{
    // The text is formatted before the jump, while the details of the error are still at hand in
    // the decoder's state.
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    // libjpeg expects error_exit not to return, so control has to leave by the jump.
    longjmp(err->back, 1);
}

// Warnings are counted (a truncated file shows up as one) but never printed.
extern "C" void jpegSilentMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings; zero and above are trace messages, which are ignored.
    if (level < 0)
        ++info->err->num_warnings;
}

// Plain C-style body: nothing with a destructor lives across setjmp/longjmp.
bool decodeInto(const unsigned char* data, unsigned long size, QImage* image, char* message)
{
    jpeg_decompress_struct info;
    JpegError err;
    // Zeroed so that jpeg_destroy_decompress finds no memory manager to free if creating the
    // decoder itself fails.
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegErrorExit;
    err.base.emit_message = jpegSilentMessage;
    err.message[0] = '\0';
    unsigned char* row = nullptr;
    // Set before the first libjpeg call that can fail. It returns 0 now and 1 when jpegErrorExit
    // jumps here, with the text already in err.message.
    if (setjmp(err.back)) {
        // Copies the full length, so the caller's buffer must hold JMSG_LENGTH_MAX characters.
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        std::strcpy(message, "no JPEG header");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Decoding starts by setting aside memory for the size the header declares.
    if (info.image_width > JDIMENSION(kMaxPictureSide) || info.image_height > JDIMENSION(kMaxPictureSide)) {
        std::strcpy(message, "picture too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Greyscale and YCbCr files come out as RGB too; a conversion libjpeg does not offer ends in
    // jpegErrorExit.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Checked again on the output values, because these size the image. Three components match the
    // three bytes a pixel of Format_RGB888; any other count would not fit the rows.
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > JDIMENSION(kMaxPictureSide)
        || info.output_height > JDIMENSION(kMaxPictureSide) || info.output_components != 3) {
        std::strcpy(message, "picture size not supported");
        jpeg_destroy_decompress(&info);
        return false;
    }
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        std::strcpy(message, "not enough memory for the picture");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // The address is asked for on each row because QImage pads rows to four bytes: at width 5
        // a row holds 15 bytes and takes 16. libjpeg writes straight into the image and moves
        // output_scanline on.
        row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A truncated file gets its missing rows filled in by libjpeg with a warning; treat it as broken.
    const bool truncated = info.err->num_warnings > 0;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (truncated) {
        std::strcpy(message, "the picture file is damaged or incomplete");
        return false;
    }
    return true;
}
}  // namespace

bool DecodeJpeg(const QByteArray& data, QImage& image, QString* error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("The picture file is empty.");
        return false;
    }
    char message[JMSG_LENGTH_MAX] = {0};
    // Rows may already be written when decoding fails, so they go to this local image first.
    QImage decoded;
    if (!decodeInto(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()),
                    &decoded, message)) {
        // The path is not known here, so the message carries libjpeg's reason instead.
        if (error)
            *error = QStringLiteral("The picture could not be read: %1.").arg(QString::fromLatin1(message));
        return false;
    }
    image = decoded;
    return true;
}

namespace {
bool readFile(const QString& path, QByteArray& data, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The picture file %1 cannot be opened.").arg(path);
        return false;
    }
    // The limit is 4096 * 4096 * 4 + 1048576 = 68157440 bytes; a file of just that length is still
    // read.
    if (f.size() > kMaxPictureFileBytes) {
        if (error)
            *error = QStringLiteral("The picture file %1 is too large to show.").arg(path);
        return false;
    }
    data = f.readAll();
    return true;
}

// Through Qt's readers, `format` first when given; the size in the header is checked before the
// picture is decoded.
bool decodeOther(const QString& path, const QByteArray& data, const char* format, QImage& image, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Asks the format's reader for the size without decoding the pixels. A side of exactly 4096 is
    // accepted.
    const QSize size = reader.size();
    QImage loaded;
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        if (error)
            *error = QStringLiteral("The picture file %1 is too large to show.").arg(path);
        return false;
    }
    if (!reader.read(&loaded)) {
        if (error)
            *error = QStringLiteral("The picture file %1 is not a picture this program can show.").arg(path);
        return false;
    }
    image = loaded;
    return true;
}
}  // namespace

bool LoadPictureFile(const QString& path, QImage& image, QString* error)
{
    QByteArray data;
    if (!readFile(path, data, error))
        return false;
    const QString ext = LowerFileExt(path);
    // The extension alone picks the route: a JPEG named ".png" goes to Qt, and a file named ".jpg"
    // that holds something else fails in DecodeJpeg without a second try.
    if (ext == u".jpg" || ext == u".jpeg" || ext == u".jpe" || ext == u".jfif")
        return DecodeJpeg(data, image, error);
    return decodeOther(path, data, nullptr, image, error);
}

bool LoadBitmapFile(const QString& path, QImage& image, QString* error)
{
    QByteArray data;
    // A failed read stops here, so its message is not replaced by one from the decoder.
    return readFile(path, data, error) && decodeOther(path, data, "BMP", image, error);
}
