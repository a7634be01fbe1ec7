#include "caja_mensaje.h"

#include <QEventLoop>
#include <QMessageBox>

#include "texto_qt.h"
#include "vista_test.h"

void muestraMensaje(const Mensaje& m) {
  QMessageBox caja(m.icono == IconoMensaje::Aviso ? QMessageBox::Warning : QMessageBox::Information,
                   textoQt(m.titulo), textoQt(m.texto), QMessageBox::Ok, nullptr);
  caja.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Modal in what it asks of the caller (it waits here), not in what it blocks: with no
  // owner and no window modality the main window keeps taking input.
  caja.setWindowModality(Qt::NonModal);
  QEventLoop bucle;
  QObject::connect(&caja, &QMessageBox::finished, &bucle, &QEventLoop::quit);
  caja.show();
  bucle.exec();
}
