// WinQuor: the desktop program.
#include "gui/fltk_services.h"
#include "gui/host_callbacks.h"

int main() { return quor::gui::RunWinQuor(&quor::gui::FltkHostServices(), LibCommand); }
