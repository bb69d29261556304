#pragma once
// Loads a picture file for display: JPEG through libjpeg, bitmaps and the rest through Qt.
#include <QByteArray>
#include <QImage>
#include <QString>

// False with a plain message in `error` when the file is missing, truncated or not a picture;
// never ends the program, whatever the bytes.
bool LoadPictureFile(const QString& path, QImage& image, QString* error = nullptr);
bool DecodeJpeg(const QByteArray& data, QImage& image, QString* error = nullptr);
