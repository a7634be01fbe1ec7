// Zarvel's entry: the test state, the application, the main window, then the hidden server
// map window from its module, and the event loop until the main window closes.
#include <curl/curl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "arte.h"
#include "cargador_mapa.h"
#include "controlador_test.h"
#include "ejecutor_qt.h"
#include "enlace_local.h"
#include "estado_test.h"
#include "instruments/tahoma.h"
#include "registro.h"
#include "tform1.h"
#include "wifi_network_manager.h"

namespace {

// What the map's browser engine needs before the application object exists. Returns the
// runtime folder made here, if any, for removal at the end.
QString preparaEntorno() {
  // Without this its pages never reach a screen reader; it builds their accessibility tree
  // only once assistive technology has switched Qt's accessibility on.
  ::setenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1", 0);
  // Its sandbox refuses to start as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  // The program keeps no files: Mesa would keep the shaders the map's first paint compiles
  // in ~/.cache/mesa_shader_cache. Read at the first GL context, in this process and in the
  // engine's, which inherit it. (Qt's own shader cache is the application's attribute.)
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  if (std::getenv("XDG_RUNTIME_DIR")) return {};
  char plantilla[] = "/tmp/zarvel-runtime-XXXXXX";  // mkdtemp makes it 0700
  const char* carpeta = ::mkdtemp(plantilla);
  if (!carpeta) return {};
  ::setenv("XDG_RUNTIME_DIR", carpeta, 1);
  return QString::fromLocal8Bit(carpeta);
}

}  // namespace

int main(int argc, char** argv) {
  preparaRegistro();
  // libcurl must be initialised before any thread starts.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // A peer that closes mid-transfer must not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  const QString carpetaTemporal = preparaEntorno();

  EstadoTest estado;
  // The map's browser engine shares its GL contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Nor Qt's own shader cache (~/.cache/qtshadercache-*, for drivers that hand out compiled
  // programs; Mesa does not once its cache is off).
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  QApplication app(argc, argv);
  QApplication::setFont(fuenteTahoma());
  QApplication::setWindowIcon(iconoVentana());
  // Lets the desktop match the windows to the installed menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.zarvel.Zarvel"));
  // The main window alone decides when the program ends, whatever else is open.
  QApplication::setQuitOnLastWindowClosed(false);

  EjecutorQt ejecutor;
  // Each run watches this computer's own link and processor; the Wi-Fi radio's rate comes
  // from NetworkManager, where there is one.
  OpcionesRed opciones;
  EnlaceLocal::Fuentes fuentes;
  fuentes.wifi = std::make_shared<WifiNetworkManager>();
  opciones.enlace = std::make_shared<EnlaceLocal>(fuentes);
  TForm1 form1(estado, ejecutor, opciones);
  QObject::connect(&form1, &TForm1::cerrada, &app, &QApplication::quit);

  // Loaded and created hidden once the main window is on screen; its map page starts loading
  // at once. Without the module the main window works on, and its server button says so.
  // The reason goes to the log once: the window asks again at every press of the button.
  std::unique_ptr<QWidget> form2;
  bool sinMapaDicho = false;
  form1.setFabricaMapa([&]() -> QWidget* {
    QString error;
    const CreaMapa crea = cargaModuloMapa(carpetaModulos(), error);
    if (!crea) {
      if (!sinMapaDicho) qWarning("No se ha podido cargar el mapa de servidores: %s", qPrintable(error));
      sinMapaDicho = true;
      return nullptr;
    }
    form2.reset(crea(estado));
    return form2.get();
  });

  form1.show();
  const int r = app.exec();
  if (!carpetaTemporal.isEmpty()) QDir(carpetaTemporal).removeRecursively();
  curl_global_cleanup();
  return r;
}
