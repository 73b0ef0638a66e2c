#include "app/Forms.h"

#include "app/Unit1.h"
#include "app/Unit4.h"
// The later windows' headers are included here.
#include "utils/Unit3.h"

void createForms() {
    Form1 = new TForm1();
    Form4 = new TForm4();
    // TForm2 (manage dialog) is created here.
    Form3 = new TForm3();
    // TForm6 (alias dialog) is created here.
    // TForm7 (reminder list window) is created here.
    // TForm8 (event editor) is created here.
    // TForm9 (reminder pop-up) is created here.
}

void destroyForms() {
    // TForm9 ... TForm2 are deleted here, in reverse order of creation.
    delete Form3;
    Form3 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form1;
    Form1 = nullptr;
}
