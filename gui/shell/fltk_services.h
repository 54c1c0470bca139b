// The host services of the desktop program, answered with FLTK's boxes and file choosers.
#ifndef QUOR_GUI_FLTK_SERVICES_H
#define QUOR_GUI_FLTK_SERVICES_H

#include "quor/host_services.h"

namespace quor::gui {

const ZqHostServices& FltkHostServices();

}  // namespace quor::gui

#endif
