#pragma once
// Loads a picture file for display: JPEG through libjpeg, bitmaps and the rest through Qt.
#include <QByteArray>
#include <QImage>
#include <QString>

// A picture wider or taller than this is refused from its header, before anything is decoded: a
// file of a few bytes can declare a size that would take gigabytes.
constexpr int kMaxPictureSide = 4096;
// A file longer than the largest picture within that side needs (four bytes a pixel, and room for
// headers, palettes and tags) is refused from its size, before a byte of it is read.
constexpr qint64 kMaxPictureFileBytes = qint64(kMaxPictureSide) * kMaxPictureSide * 4 + 1024 * 1024;

// False with a plain message in `error` when the file is missing, truncated, too large or not a
// picture; never ends the program, whatever the bytes.
bool LoadPictureFile(const QString& path, QImage& image, QString* error = nullptr);
bool DecodeJpeg(const QByteArray& data, QImage& image, QString* error = nullptr);
// A file read as a Windows bitmap whatever its name, with the same limits.
bool LoadBitmapFile(const QString& path, QImage& image, QString* error = nullptr);
