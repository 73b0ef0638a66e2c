#pragma once
// Every window is created once, at start-up, in this order, and lives until the run
// ends: TForm1, TForm4, TForm2, TForm3, TForm6, TForm7, TForm8, TForm9.

void createForms();
void destroyForms();
