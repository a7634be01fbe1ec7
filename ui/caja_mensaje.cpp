#include "caja_mensaje.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>

#include "texto_qt.h"
#include "vista_test.h"

void muestraMensaje(const Mensaje& m) {
  QMessageBox caja(m.icono == IconoMensaje::Aviso ? QMessageBox::Warning : QMessageBox::Information,
                   textoQt(m.titulo), textoQt(m.texto), QMessageBox::Ok, nullptr);
  caja.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Ctrl+C copies the whole box, title, text and button, as the desktop's own boxes do; a
  // selection made with the mouse is copied by the text itself instead.
  const QString separador = QStringLiteral("---------------------------\n");
  const QString todo = separador + caja.windowTitle() + QLatin1Char('\n') + separador + caja.text() +
                       QLatin1Char('\n') + separador + QStringLiteral("OK\n") + separador;
  auto* copia = new QShortcut(QKeySequence::Copy, &caja);
  QObject::connect(copia, &QShortcut::activated, [todo] { QGuiApplication::clipboard()->setText(todo); });
  // Modal in what it asks of the caller (it waits here), not in what it blocks: with no
  // owner and no window modality the main window keeps taking input.
  caja.setWindowModality(Qt::NonModal);
  QEventLoop bucle;
  QObject::connect(&caja, &QMessageBox::finished, &bucle, &QEventLoop::quit);
  caja.show();
  bucle.exec();
}
