#pragma once
// The program's pictures, drawn from the SVG files built into it (ui/art).

#include <QIcon>
#include <QPixmap>
#include <QString>

// One picture ("velocimetro", "cancelar", "mapa", "velocimetro_pequeno", "icono") at the
// given size in pixels.
QPixmap arte(const QString& nombre, int lado = 32);

// The window icon, a monitor with an oscilloscope trace, from 16 x 16 to 256 x 256.
QIcon iconoVentana();
