#pragma once
// Finds and loads the map window's module (modulo_mapa.h) when the main window first needs
// the map. The module's folder is fixed relative to the program's own folder, never taken
// from the environment, so that nothing outside can make the program load other code.

#include <QString>

#include "modulo_mapa.h"

// The folder the program's modules are in: beside its own folder, as installed and in the
// build tree alike.
QString carpetaModulos();

// Loads the map module from `carpeta` and returns its factory, or null with the reason in
// `error` (a missing or damaged file). The module stays loaded to the end of the process.
CreaMapa cargaModuloMapa(const QString& carpeta, QString& error);
