#pragma once
// The window's typeface: Tahoma when its files are on the machine (Wine ships them), loaded
// into the application; otherwise whatever sans-serif font the system gives for the name.
// Sizes are in pixels so the layout stays at its 96 dpi measures.

#include <QFont>

// Loads the Tahoma files once; safe to call again. Needs the application object.
void cargaTahoma();

QFont fuenteTahoma(int pixeles = 11, bool negrita = false, bool cursiva = false);
