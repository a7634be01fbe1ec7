#include "caja_mensaje.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "texto_qt.h"
#include "vista_test.h"

namespace {

// Ctrl+C copies the whole box, title, text and button, as the desktop's own boxes do. It
// reaches the box when the focused button (or the text, with nothing selected) lets it
// through; a selection made with the mouse is copied by the text itself.
class CajaMensaje : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!e->matches(QKeySequence::Copy)) {
      QMessageBox::keyPressEvent(e);
      return;
    }
    const QString separador = QStringLiteral("---------------------------\n");
    QGuiApplication::clipboard()->setText(separador + windowTitle() + QLatin1Char('\n') + separador + text() +
                                          QLatin1Char('\n') + separador + QStringLiteral("OK\n") + separador);
    e->accept();
  }
};

}  // namespace

void muestraMensaje(const Mensaje& m) {
  CajaMensaje caja(m.icono == IconoMensaje::Aviso ? QMessageBox::Warning : QMessageBox::Information,
                   textoQt(m.titulo), textoQt(m.texto), QMessageBox::Ok, nullptr);
  // Our texts hold no markup; plain text keeps it that way whatever they ever carry.
  caja.setTextFormat(Qt::PlainText);
  caja.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Modal in what it asks of the caller (it waits here), not in what it blocks: with no
  // owner and no window modality the main window keeps taking input.
  caja.setWindowModality(Qt::NonModal);
  QEventLoop bucle;
  QObject::connect(&caja, &QMessageBox::finished, &bucle, &QEventLoop::quit);
  caja.show();
  bucle.exec();
}
