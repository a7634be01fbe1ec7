// The floor for the program's start-up time and memory: the least a Qt WebEngine program
// does, a QApplication and one QWebEngineView showing a trivial page, with the same
// environment the program prepares for its browser engine.
//
//   webengine_minimo     (window title "webengine_minimo")

#include <unistd.h>

#include <QApplication>
#include <QWebEngineView>
#include <cstdlib>

int main(int argc, char** argv) {
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QWebEngineView vista;
  vista.setWindowTitle(QStringLiteral("webengine_minimo"));
  vista.setHtml(QStringLiteral("<html><body><p>webengine_minimo</p></body></html>"));
  vista.resize(400, 300);
  vista.show();
  return app.exec();
}
