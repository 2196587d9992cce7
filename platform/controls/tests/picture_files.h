#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

namespace controls::testing {

// A size x size cursor file: an icon file with type 2 and the hot spot in its directory entry.
inline QByteArray CursorFileBytes(int size, quint16 hotX, quint16 hotY) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    auto* data = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint16>(2, data + 2);
    qToLittleEndian<quint16>(hotX, data + 10);
    qToLittleEndian<quint16>(hotY, data + 12);
    return bytes;
}

inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// A picture file of one colour, with a white top-left pixel so that its orientation shows.
inline QImage WritePicture(const QTemporaryDir& dir, const QString& name, QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, Qt::white);
    EXPECT_TRUE(image.save(dir.filePath(name))) << name.toStdString();
    return image;
}

}  // namespace controls::testing
