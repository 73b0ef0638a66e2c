#pragma once
// Every window is created once, at start-up, in this order, and lives until the run
// ends: TForm1, TForm4, TForm2, TForm3, TForm6, TForm7, TForm8, TForm9. They are then
// connected: what one does reaches another only through signals set up here.

void createForms();
void destroyForms();
