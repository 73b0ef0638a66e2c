#pragma once
// The end of the run that the system asks for: SIGTERM, SIGHUP, SIGINT, SIGQUIT, the end
// of the desktop or Windows session. What the open windows hold is saved as closing
// them saves it.

// Watches for the requests; once before the loop runs.
void endRunOnRequest();

// Saves the open reminder list and manage dialog, then ends the run.
void endRunSaving();
