#pragma once
// The tray menu stays reachable while a modal window is open, as the About window
// needs ("&Exit" there closes it and ends the run). An icon embedded in an X tray is a
// window of its own, which a modal window would otherwise block.

void keepTrayIconReachable();
