#pragma once
// The map window as a module of its own. The program loads it only once its main window is
// up, so that the browser engine it brings is neither loaded nor relocated before then. The
// module exports one C function, which makes the map window hidden for the given test state;
// the caller owns the window. Tests link the map window's library directly instead.

class QWidget;
struct EstadoTest;

// The module's file, and the exported function's name and type.
inline constexpr const char* kModuloMapa = "zarvel_mapa.so";
inline constexpr const char* kFuncionCreaMapa = "zarvel_crea_mapa";
using CreaMapa = QWidget* (*)(EstadoTest&);

extern "C" QWidget* zarvel_crea_mapa(EstadoTest& estado);
