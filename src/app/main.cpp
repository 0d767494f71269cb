// The viewer's entry point: the application run with the program's wiring.

#include "app/ProgramWiring.h"
#include "ui/mainwindow/CKestrovViewerApp.h"

int main(int argc, char** argv)
{
    return CKestrovViewerApp().Run(argc, argv, ProgramWiring::Application());
}
