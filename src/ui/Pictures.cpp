/*
 * Makes pixmaps and icons from letter drawings: colourOf turns one letter into a colour, fromArt
 * writes twelve rows of them into an image, and the picture functions supply the rows. menuPicture
 * chooses among the menu drawings, while onWhiteSquare and doubled enlarge finished pictures
 * without smoothing. The application's icon takes another path, through appicon::image, which
 * paints it at the side asked for. Nothing is kept between calls, so a caller that needs a picture
 * often should hold on to it. QPixmap needs the application object to exist first.
 */
#include "ui/Pictures.h"

#include "ui/AppIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>

namespace quorvel::pictures {

namespace {

using Art = std::array<const char*, 12>;

// Case matters: 'g' is grey but 'G' green, 'd' dark green but 'D' dark grey. A letter without a
// case here becomes a clear pixel, just like '.', so a mistyped letter shows as a hole and not as
// an error.
QRgb colourOf(char c) {
    switch (c) {
    case 'k':
        return qRgb(0, 0, 0);
    case 'w':
        return qRgb(255, 255, 255);
    case 'y':
        return qRgb(255, 220, 0);
    case 'o':
        return qRgb(200, 150, 0);
    case 'r':
        return qRgb(220, 0, 0);
    case 'g':
        return qRgb(128, 128, 128);
    case 'l':
        return qRgb(192, 192, 192);
    case 'D':
        return qRgb(64, 64, 64);
    case 'p':
        return qRgb(128, 0, 128);
    case 'b':
        return qRgb(0, 0, 220);
    case 'B':
        return qRgb(0, 0, 128);
    case 'G':
        return qRgb(0, 170, 0);
    case 'd':
        return qRgb(0, 100, 0);
    case 'n':
        return qRgb(150, 80, 20);
    case 'N':
        return qRgb(100, 50, 10);
    case 'c':
        return qRgb(0, 200, 220);
    case 'm':
        return qRgb(220, 0, 220);
    default:
        return qRgba(0, 0, 0, 0);
    }
}

// A 12 x 12 picture from rows of colour letters; '.' is clear. Written row by row:
// the menu's pictures are made at start-up, where a call per pixel shows.
QPixmap fromArt(const Art& art) {
    // This format keeps one QRgb with alpha per pixel, which lets the loop write colours straight
    // into the row. The image starts with undefined contents, so all 144 pixels have to be
    // written, the clear ones too.
    QImage image(12, 12, QImage::Format_ARGB32);
    // Each drawing must supply all twelve rows: the array fills missing ones with null pointers,
    // and this loop would read through them.
    for (int y = 0; y < 12; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        bool ended = false;
        for (int x = 0; x < 12; ++x) {
            // Once the end of a short row is met, ended stays true and the test no longer reads
            // the string. A row of 10 letters meets its terminator at x = 10, so pixels 10 and 11
            // become clear. Letters after the twelfth are not looked at.
            ended = ended || !art[y][x];
            row[x] = ended ? qRgba(0, 0, 0, 0) : colourOf(art[y][x]);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon iconOf(const Art& art) { return QIcon(fromArt(art)); }

}  // namespace

QPixmap sp1() {
    return fromArt({"............", ".kkkk.......", "kyyyyk......", "kyyyyykkkkk.", "kyyyyyyyyyyk",
                    "kyyyyyyyyyyk", "kyyyyyyyyyyk", "kyyyyyyyyyyk", "kyyyyyyyyyyk", "kooooooooook",
                    ".kkkkkkkkkk.", "............"});
}

QPixmap sp2() {
    return fromArt({"....rrrr....", "...rrrrrr...", "..rr....rr..", "..rr....rr..", ".......rr...",
                    "......rr....", ".....rr.....", ".....rr.....", "............", ".....rr.....",
                    ".....rr.....", "............"});
}

// The ground is painted with 'p' right into the corners, so this picture covers its whole square,
// whatever lies behind it.
QPixmap sp3() {
    return fromArt({"pppppppppppp", "pppwwwwwwppp", "pppwggggwwpp", "pkkwwwwwwwpp", "kyykggggwwpp",
                    "kyykwwwwwwpp", "kyykkkkkkkkk", "kyykyyyyyyyk", "kykyyyyyyykp", "kkyyyyyyyykp",
                    "kkkkkkkkkkpp", "pppppppppppp"});
}

QPixmap sp4() {
    return fromArt({"..kkkkkkkk..", "..knnnnnnk..", "..knNNNNnk..", "..knNnnNnk..", "..knNNNNnk..",
                    "..knnnnnnk..", "..knnnnyyk..", "..knnnnnnk..", "..knNNNNnk..", "..knNnnNnk..",
                    "..knNNNNnk..", ".kkkkkkkkkk."});
}

QPixmap sp5() {
    return fromArt({"kkkkkkkkkkkk", "kBBBBBBBBwBk", "kkkkkkkkkkkk", "kwwwwwwwwwwk", "kwrrwGGwbbwk",
                    "kwrrwGGwbbwk", "kwwwwwwwwwwk", "kwyywmmwccwk", "kwyywmmwccwk", "kwwwwwwwwwwk",
                    "kkkkkkkkkkkk", "............"});
}

QPixmap sp6() {
    return fromArt({"............", "kkkkkkkkkkkk", "kyyyyyyyyyyk", "kyrryybbyGyk", "kyrryybbyGyk",
                    "kyyyyyyyyyyk", "kyDDDDwDDDyk", "kyyyyyyyyyyk", "kybbbyyrrryk", "kyyyyyyyyyyk",
                    "kkkkkkkkkkkk", "............"});
}

QPixmap sp7() {
    return fromArt({".kkkkkkkk...", ".kwwwwwwkk..", ".kDDDDDDwkk.", ".kwwwwwwwwk.", ".kwggggggwk.",
                    ".kwwwwwwwwk.", ".kwggggggwk.", ".kwwwwwwwwk.", ".kwgggggwwk.", ".kwwwwwwwwk.",
                    ".kkkkkkkkkk.", "............"});
}

// The pencil runs down from the red end at the top right to the brown tip on the screen, and takes
// the place of one pixel of the monitor's right edge in the third row.
QPixmap sp8() {
    return fromArt({"DDDDDDDDDD.r", "DccccccccDy.", "Dccccccccy..", "DcccccccyD..", "DccccccycD..",
                    "DcccccyccD..", "DccccncccD..", "DDDDkDDDDD..", "....DDD.....", "...DDDDD....",
                    "............", "............"});
}

QPixmap sp9() {
    return fromArt({"..kkkkkkkk..", ".kdGGGGGGGk.", ".kdGGGGGGGk.", ".kdGwwwwGGk.", ".kdGGGGGGGk.",
                    ".kdGGGGGGGk.", ".kdGGGGGGGk.", ".kdGGGGGGGk.", ".kdGGGGGGGk.", ".kdwwwwwwwk.",
                    ".kkkkkkkkkk.", "............"});
}

// There is no default label, so a compiler can warn when a value of Picture has no case. None, and
// a value without a case, end at the null pixmap below.
QPixmap menuPicture(Picture picture) {
    switch (picture) {
    case Picture::Directory:
        return sp1();
    case Picture::About:
        return sp2();
    case Picture::Manage:
        return sp3();
    case Picture::Exit:
        return sp4();
    case Picture::Application:
        return sp5();
    case Picture::Utils:
        return sp6();
    case Picture::ClearDocuments:
        return sp7();
    case Picture::ScreenSaver:
        return sp8();
    case Picture::Reminder:
        return sp9();
    case Picture::None:
        break;
    }
    return QPixmap();
}

// With side 16 and a ratio of 1.5 the square gets 24 pixels a side and a 12 x 12 picture grows to
// 18 x 18, which leaves 6 white pixels at the right and the bottom. A null picture leaves the
// square plain white.
QPixmap onWhiteSquare(const QPixmap& picture, int side, qreal devicePixelRatio) {
    const int pixels = qRound(side * devicePixelRatio);
    // The square has no alpha channel; the picture's clear pixels let the white fill show through.
    QImage square(pixels, pixels, QImage::Format_RGB32);
    square.fill(Qt::white);
    const QImage art = picture.toImage();
    const QSize artPixels(qRound(art.width() * devicePixelRatio), qRound(art.height() * devicePixelRatio));
    QPainter painter(&square);
    // Blocks of whole pixels, not smoothed: the same design, sharp.
    painter.drawImage(0, 0, art.scaled(artPixels, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.end();  // what lies beyond the square is cut
    // Set only after the painting is done: a painter on an image that already has a ratio scales
    // its coordinates by it, and the picture, enlarged above, would be enlarged a second time.
    square.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(square);
}

// The fast transformation repeats pixels without blending them, so the pixel at column 3, row 5
// fills columns 6 and 7 of rows 10 and 11.
QPixmap doubled(const QIcon& picture) {
    return picture.pixmap(12, 12).scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPixmap appIconAt(int side) { return QPixmap::fromImage(appicon::image(side)); }

// At a ratio of 1.5 the icon holds the sides 16, 24, 32 and 48. The ratio is read during the call,
// so an icon made earlier does not follow a later change of screen.
QIcon appIcon() {
    // Also drawn for the screen's pixels, so that a scaled screen shows it sharp.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
    QIcon icon;
    for (int side : {16, 32}) {
        icon.addPixmap(appIconAt(side));
        // At a ratio of 1 this would only add the same two sides again.
        if (ratio > 1) icon.addPixmap(appIconAt(qRound(side * ratio)));
    }
    return icon;
}

QIcon add() {
    return iconOf({"............", ".....dd.....", ".....GG.....", ".....GG.....", ".....GG.....",
                   ".dGGGGGGGGd.", ".dGGGGGGGGd.", ".....GG.....", ".....GG.....", ".....GG.....",
                   ".....dd.....", "............"});
}

// The bar covers the same rows and columns as the crossbar of add(), so the two pictures line up
// when shown side by side.
QIcon remove() {
    return iconOf({"............", "............", "............", "............", "............",
                   ".rrrrrrrrrr.", ".rrrrrrrrrr.", "............", "............", "............",
                   "............", "............"});
}

// The red cross is centred on the sheet's right edge, at column 7 of row 7, and its right half
// lies on clear ground.
QIcon clear() {
    return iconOf({"kkkkkkkk....", "kwwwwwwk....", "kwggggwk....", "kwwwwwwk....", "kwggggwk....",
                   "kwwwwr...r..", "kwgggwr.r...", "kwwwwwwr....", "kwggggr.r...", "kwwwwr...r..",
                   "kkkkkkkk....", "............"});
}

QIcon about() {
    return iconOf({"...bbbbbb...", "..bbbwwbbb..", ".bbbbwwbbbb.", "bbbbbbbbbbbb", "bbbbwwwbbbbb",
                   "bbbbbwwbbbbb", "bbbbbwwbbbbb", "bbbbbwwbbbbb", ".bbbbwwbbbb.", "..bbwwwwbb..",
                   "...bbbbbb...", "............"});
}

QIcon minimize() {
    return iconOf({"kkkkkkkkkkkk", "kBBBBBBBBBBk", "kkkkkkkkkkkk", "kwwwwwwwwwwk", "kwwwwwwwwwwk",
                   "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kwwkkkkkkwwk", "kwwkkkkkkwwk", "kwwwwwwwwwwk",
                   "kkkkkkkkkkkk", "............"});
}

QIcon arrowUp() {
    return iconOf({"............", ".....bb.....", "....bbbb....", "...bbbbbb...", "..bbbbbbbb..",
                   ".bbbbbbbbbb.", "....bbbb....", "....bbbb....", "....bbbb....", "....bbbb....",
                   "....bbbb....", "............"});
}

// These are the rows of arrowUp() in reverse order; a change to one arrow needs the same change in
// the other to keep them a pair.
QIcon arrowDown() {
    return iconOf({"............", "....bbbb....", "....bbbb....", "....bbbb....", "....bbbb....",
                   "....bbbb....", ".bbbbbbbbbb.", "..bbbbbbbb..", "...bbbbbb...", "....bbbb....",
                   ".....bb.....", "............"});
}

QIcon readme() {
    return iconOf({"....kkkk....", "...kyyyyk...", "..kyywyyyk..", "..kywyyyyk..", "..kyyyyyyk..",
                   "..kyyyyyyk..", "...kyyyyk...", "....kyyk....", "....llll....", "....gggg....",
                   "....llll....", ".....gg....."});
}

QIcon closeCheck() {
    return iconOf({"............", "..........rr", ".........rr.", "........rrr.", ".......rrr..",
                   "rr....rrr...", "rrr..rrr....", ".rrrrrr.....", "..rrrr......", "...rr.......",
                   "............", "............"});
}

// The same shape as closeCheck(), with 'G' in place of 'r': the two differ in colour alone, so
// they should be changed together.
QIcon ok() {
    return iconOf({"............", "..........GG", ".........GG.", "........GGG.", ".......GGG..",
                   "GG....GGG...", "GGG..GGG....", ".GGGGGG.....", "..GGGG......", "...GG.......",
                   "............", "............"});
}

QIcon cancel() {
    return iconOf({"............", ".rr......rr.", ".rrr....rrr.", "..rrr..rrr..", "...rrrrrr...",
                   "....rrrr....", "....rrrr....", "...rrrrrr...", "..rrr..rrr..", ".rrr....rrr.",
                   ".rr......rr.", "............"});
}

QIcon deleteItem() {
    return iconOf({"....kkkk....", ".kkkkkkkkkk.", ".kllllllllk.", ".kkkkkkkkkk.", "..klglglgk..",
                   "..klglglgk..", "..klglglgk..", "..klglglgk..", "..klglglgk..", "..klglglgk..",
                   "..kkkkkkkk..", "............"});
}

}  // namespace quorvel::pictures
