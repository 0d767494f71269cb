// The viewer's entry point.

#include "ui/mainwindow/CKestrovViewerApp.h"

int main(int argc, char** argv)
{
    return CKestrovViewerApp().Run(argc, argv);
}
