#pragma once
// Tooltip windows carry their text as their window name, so that desktop tools
// (screen readers, window lists, the end-to-end tests) can read what they show.

void installTooltipWindowNames();
