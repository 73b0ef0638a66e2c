#pragma once
// The application's icon as vector shapes on a 16-unit square: painted by the program
// at any size, and written as the SVG and PNG files that are installed with it.

#include <QByteArray>
#include <QImage>

#include <array>

class QPainter;

namespace quorvel::appicon {

// The sizes installed as PNGs, and the sizes the program's icon holds.
inline constexpr std::array<int, 8> kSizes{16, 22, 24, 32, 48, 64, 128, 256};

// Paints the icon on a side x side square at the painter's origin.
void paint(QPainter& painter, int side);
// The icon on a transparent square.
QImage image(int side);
// The same shapes as an SVG document.
QByteArray svg();

}  // namespace quorvel::appicon
