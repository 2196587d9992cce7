#pragma once

#include <QPoint>
#include <QRect>
#include <cmath>

namespace controls {

// Layouts are written in twips (1/1440 inch); at 96 dots per inch 15 twips make one pixel.
inline constexpr int kTwipsPerPixel = 15;

// A box in twips from the top-left corner of a window's client area; a negative top lies above it.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// Rounds to the nearest pixel, so 6550 twips give 437 pixels.
[[nodiscard]] inline int TwipsToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

[[nodiscard]] constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

[[nodiscard]] inline QRect ToPixels(const TwipsRect& box) {
    return {TwipsToPixels(box.left), TwipsToPixels(box.top), TwipsToPixels(box.width),
            TwipsToPixels(box.height)};
}

[[nodiscard]] inline QPoint ToPixels(int leftTwips, int topTwips) {
    return {TwipsToPixels(leftTwips), TwipsToPixels(topTwips)};
}

}  // namespace controls
