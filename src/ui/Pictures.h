#pragma once
// Quorvel's pictures, painted in code: the nine menu pictures sp1 ... sp9 (12 x 12),
// the application's icon, and the small pictures of the windows' flat buttons.

#include "launch/MenuModel.h"

#include <QIcon>
#include <QPixmap>

namespace quorvel::pictures {

QPixmap sp1();  // a closed yellow folder: directory entries
QPixmap sp2();  // a red question mark: About
QPixmap sp3();  // an opened folder with papers on a purple ground: Manage
QPixmap sp4();  // a door: Exit
QPixmap sp5();  // a program window with coloured tiles: application entries
QPixmap sp6();  // a yellow panel with small coloured controls: Utils
QPixmap sp7();  // a white sheet with a dark bar and grey lines: clear Documents menu
QPixmap sp8();  // a monitor with a pencil: screen saver
QPixmap sp9();  // a green book: event reminder

// The 12 x 12 picture of a model picture; a null pixmap for Picture::None.
QPixmap menuPicture(Picture picture);
// A picture placed top-left on a white square of the given side: cut or padded at
// the right and the bottom, never scaled. At a device pixel ratio above 1 the square
// has that many more pixels and each pixel of the picture becomes a block of them.
QPixmap onWhiteSquare(const QPixmap& picture, int side, qreal devicePixelRatio = 1);

// A 12 x 12 button picture drawn twice as large, pixel for pixel (24 x 24).
QPixmap doubled(const QIcon& picture);

// The application's icon, 16 x 16 and 32 x 32, and as many more pixels as the screen
// has per point.
QIcon appIcon();
// The same picture painted at any side (the Windows icon resource holds it at 16, 24,
// 32, 48 and 256 pixels, the installed files at the sides of appicon::kSizes).
QPixmap appIconAt(int side);

// Small button pictures, 12 x 12.
QIcon add();         // a green plus
QIcon remove();      // a red minus
QIcon clear();       // a sheet struck out in red
QIcon about();       // a blue "i"
QIcon minimize();    // a window lowered to its bar
QIcon arrowUp();     // a blue arrow up
QIcon arrowDown();   // a blue arrow down
QIcon readme();      // a light bulb
QIcon closeCheck();  // a red check mark
QIcon ok();          // a green check mark
QIcon cancel();      // a red cross
QIcon deleteItem();  // a waste bin

}  // namespace quorvel::pictures
