#pragma once
// The program's message boxes: one OK button, a Spanish text and title, a warning or
// information icon, and no owner window. The call returns once the user has dismissed the
// box; until then the UI thread keeps handling events (the main window stays usable and the
// workers' hand-overs are served). The text can be selected and copied.

struct Mensaje;

void muestraMensaje(const Mensaje& m);
