#include "controls/pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

namespace controls {
namespace {

// A 32 x 32 cursor file: an icon file with type 2 and the hot spot in its directory entry.
QByteArray MakeCursorFile(quint16 hotX, quint16 hotY) {
    QImage image(32, 32, QImage::Format_ARGB32);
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

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(Pictures, CursorFileGivesItsPictureAndHotSpot) {
    const QTemporaryDir dir;
    const auto pointer = LoadPointer(WriteFile(dir, "hand.cur", MakeCursorFile(5, 7)));
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->hotSpot(), QPoint(5, 7));
    EXPECT_EQ(pointer->pixmap().size(), QSize(32, 32));
}

TEST(Pictures, BadCursorFilesGiveNothing) {
    const QTemporaryDir dir;
    QByteArray icon = MakeCursorFile(0, 0);
    qToLittleEndian<quint16>(1, reinterpret_cast<uchar*>(icon.data()) + 2);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"empty.cur", {}},
        {"short.cur", QByteArray(10, '\0')},
        {"icon.cur", icon},
        {"hotspot.cur", MakeCursorFile(40, 0)},
        {"truncated.cur", MakeCursorFile(0, 0).left(40)},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(LoadPointer(WriteFile(dir, row.name, row.bytes))) << row.name;
    }
    EXPECT_FALSE(LoadPointer(dir.filePath("missing.cur")));
}

TEST(Pictures, MissingPictureIsEmpty) { EXPECT_TRUE(LoadPicture(":/missing.gif").isNull()); }

}  // namespace
}  // namespace controls
