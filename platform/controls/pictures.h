#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "platform_controls_export.h"

namespace controls {

// A picture from a file or a resource (JPEG, GIF with its transparent colour, PNG, icon) and, where
// the asset script drew one, its variant of twice the size for screens of twice the density, named
// with "@2x" before the extension. Making a picture reads only its size; each variant is decoded
// the first time it is drawn, once for all copies of the picture, and kept in the smallest form
// that holds its pixels exactly: one byte a pixel for up to 256 colours (every GIF), three for an
// opaque picture, four otherwise.
class PLATFORM_CONTROLS_EXPORT Picture {
  public:
    Picture() = default;
    // A picture already in memory, drawn as it is at every density.
    Picture(const QPixmap& pixmap);

    // A null picture draws nothing.
    [[nodiscard]] bool isNull() const;
    // In device-independent pixels.
    [[nodiscard]] QSize size() const;
    // What to draw on a device of this pixel ratio: on a screen denser than the standard one the
    // double-size variant, with its pixel ratio 2, when there is one; otherwise the standard picture.
    [[nodiscard]] QImage image(qreal devicePixelRatio) const;
    // The same as a pixmap, made anew at each call for a picture read from a file.
    [[nodiscard]] QPixmap pixmap(qreal devicePixelRatio) const;
    // The standard picture's pixels.
    [[nodiscard]] QImage toImage() const { return image(1); }
    // Forgets the decoded variants of a picture read from a file, for all its copies: a window that
    // is unloaded gives their memory back. The next draw decodes them again.
    void releasePixels() const;

  private:
    struct Variants;
    explicit Picture(std::shared_ptr<Variants> variants);
    friend PLATFORM_CONTROLS_EXPORT Picture LoadPicture(const QString& path, const QSize& shown);

    std::shared_ptr<Variants> variants_;
};

// The picture at a path. A missing file, or one whose size cannot be read, gives a null picture; a
// variant whose size is not exactly twice the picture's is not used. When only the picture's
// top-left part of size shown is ever on the screen, only that part is decoded and kept; size()
// stays the whole picture's.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT Picture LoadPicture(const QString& path, const QSize& shown = {});

// The name of a picture's double-size variant: "sfondo.jpg" gives "sfondo@2x.jpg".
[[nodiscard]] PLATFORM_CONTROLS_EXPORT QString DoubleSizePath(const QString& path);

// Loads a pointer from a cursor file (.cur), with the hot spot the file records. For a device pixel
// ratio above 1 the file's double-size variant is used where there is one, with the pixel ratio 2.
// A missing or malformed file gives nothing.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT std::optional<QCursor> LoadPointer(const QString& path,
                                                                          qreal devicePixelRatio = 1);

// A pointer from a cursor file, made when first asked for at a device pixel ratio; copies share it.
class PLATFORM_CONTROLS_EXPORT Pointer {
  public:
    Pointer() = default;
    explicit Pointer(const QString& path);

    // Nothing for a missing or malformed file, or for a pointer made without a file.
    [[nodiscard]] std::optional<QCursor> cursor(qreal devicePixelRatio) const;

  private:
    struct Cursors;
    std::shared_ptr<Cursors> cursors_;
};

// A window icon holding the icon file's images and those of its double-size variant, so the
// desktop can take the size its screen needs.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT QIcon LoadIcon(const QString& path);

}  // namespace controls
