// WinQuor: the desktop program.
#include "gui/shell/fltk_services.h"
#include "gui/shell/host_callbacks.h"

int main() { return quor::gui::RunWinQuor(&quor::gui::FltkHostServices(), LibCommand); }
