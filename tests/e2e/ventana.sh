# Sourced by the end-to-end window tests: where things are in the program's windows, for
# driving it as a user would, by window titles and pixel positions in client coordinates.
# The X server, the window lookup, message boxes and failures are the window tests' shared
# helpers (tests/support/ventanas.sh).
source "$(dirname "${BASH_SOURCE[0]}")/../support/ventanas.sh"

# Layout of the main window and the map window, in client pixels.
readonly TITULO_PRINCIPAL='Zarvel v12 - Test de Velocidad'
readonly TITULO_MAPA='Zarvel 2018 - Selección de servidor de test de velocidad'
readonly BOTON_SERVIDOR=(164 485)   # main cxButton1, 8,457 313x57
readonly BOTON_TEST=(164 548)       # main cxButton2, 8,520 313x57
readonly MODO_UNA=(360 262)         # cxRadioGroup2 (336,218), item 0 at 12,34 in it
readonly MODO_CINCO=(360 290)       # item 1 at 12,62
readonly LINEA_1=(378 400 120 18)   # cxLabel3 at 45,34 in cxGroupBox1 (336,370): x y w h
readonly BOTON_CONFIRMAR=(240 489)  # map cxButton1, 8,463 465x53
readonly BOTON_VOLVER=(674 489)     # map cxButton2, 479,463 390x53
readonly ZOOM_MAS=(26 394)          # the map's zoom control, bottom left of the 877x449 map

# The message boxes, by caption.
readonly MSG_SIN_SERVIDOR='Debe haber un servidor seleccionado'
readonly MSG_FALLO='Fallo en servidor de velocidad'
readonly MSG_CANCELADO='Test de velocidad cancelado'
readonly MSG_FINALIZADO='Test de velocidad de descarga finalizado'


clic_principal() { clic "$(ventana "$TITULO_PRINCIPAL")" "$@"; }
