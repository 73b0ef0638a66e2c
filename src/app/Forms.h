#pragma once
// The windows of the run. The hidden main window and the splash are made at start-up;
// every other window the first time it is needed (a tray-menu command, a due reminder,
// another window asking for it), then kept until the run ends. A window is connected
// to the others when it is made: what one does reaches another only through signals
// set up here.

void createForms();
void destroyForms();
// The end of the run, for the reminders that fall due until the next start.
void recordRunEnd();
