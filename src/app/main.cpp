// The viewer's entry point: the application run with the program's wiring.

#include "app/ProgramWiring.h"
#include "platform/HeapTrim.h"
#include "ui/mainwindow/CKestrovViewerApp.h"

int main(int argc, char** argv)
{
    // Two arenas and a trim at every recording (the channel panes) keep the
    // heap flat over hours of recordings at no cost in CPU: see
    // platform/HeapTrim.h.
    platform::LimitHeapArenas(2);
    return CKestrovViewerApp().Run(argc, argv, ProgramWiring::Application());
}
