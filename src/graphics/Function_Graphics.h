// The graphics family's built-in functions: one binding table per file
// (Function_Draw.cpp, Function_Text.cpp, Function_Surface.cpp,
// Function_Window.cpp), joined with the catalogue by name.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

RBindingTable DrawBindings();
RBindingTable TextBindings();
RBindingTable SurfaceBindings();
RBindingTable WindowBindings();
RBindingTable FontBindings();

}  // namespace qr
