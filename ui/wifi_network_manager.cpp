#include "wifi_network_manager.h"

#include <QAtomicInt>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <algorithm>

namespace {

const QString kServicio = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRuta = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kInalambrico = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kPuntoAcceso = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");

// Each reader has a connection of its own: a name unique in the process.
QString nombreNuevo() {
  static QAtomicInt contador;
  return QStringLiteral("zarvel-wifi-%1").arg(contador.fetchAndAddRelaxed(1));
}

}  // namespace

struct WifiNetworkManager::Conexion {
  QString nombre;
  QDBusConnection bus;
  explicit Conexion(const QString& direccion)
      : nombre(nombreNuevo()),
        bus(direccion.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, nombre)
                                : QDBusConnection::connectToBus(direccion, nombre)) {}
  ~Conexion() { QDBusConnection::disconnectFromBus(nombre); }

  // One blocking call; an error or a time-out is an invalid reply.
  QDBusMessage llama(const QString& ruta, const QString& interfaz, const QString& metodo,
                     const QVariantList& args, int esperaMs) {
    QDBusMessage m = QDBusMessage::createMethodCall(kServicio, ruta, interfaz, metodo);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, esperaMs);
  }
  // A property's value; invalid when it cannot be read.
  QVariant propiedad(const QString& ruta, const QString& interfaz, const QString& nombrePropiedad,
                     int esperaMs) {
    const QDBusMessage r = llama(ruta, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("Get"), {interfaz, nombrePropiedad}, esperaMs);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
    return r.arguments().constFirst().value<QDBusVariant>().variant();
  }
};

WifiNetworkManager::WifiNetworkManager(QString direccionBus, int esperaMs)
    : direccionBus_(std::move(direccionBus)), esperaMs_(esperaMs) {}

WifiNetworkManager::~WifiNetworkManager() = default;

LecturaWifi WifiNetworkManager::lee(const std::string& interfaz) {
  LecturaWifi w;
  // Again at the next sample when the bus was not there (it may start after the program).
  if (!conexion_ || !conexion_->bus.isConnected()) conexion_ = std::make_unique<Conexion>(direccionBus_);
  if (!conexion_->bus.isConnected()) return w;
  const QDBusMessage dispositivo = conexion_->llama(kRuta, kServicio, QStringLiteral("GetDeviceByIpIface"),
                                                    {QString::fromStdString(interfaz)}, esperaMs_);
  if (dispositivo.type() != QDBusMessage::ReplyMessage || dispositivo.arguments().isEmpty()) return w;
  const QString ruta = dispositivo.arguments().constFirst().value<QDBusObjectPath>().path();
  if (ruta.isEmpty()) return w;
  const QVariant tasa = conexion_->propiedad(ruta, kInalambrico, QStringLiteral("Bitrate"), esperaMs_);
  // Not a radio after all (the interface's device is of another kind): no reading.
  if (!tasa.isValid()) return w;
  if (tasa.toLongLong() > 0) w.kbps = tasa.toLongLong();
  const QString punto =
      conexion_->propiedad(ruta, kInalambrico, QStringLiteral("ActiveAccessPoint"), esperaMs_)
          .value<QDBusObjectPath>()
          .path();
  if (punto.isEmpty() || punto == QStringLiteral("/")) return w;
  const QVariant senal = conexion_->propiedad(punto, kPuntoAcceso, QStringLiteral("Strength"), esperaMs_);
  if (senal.isValid()) w.senal = std::clamp(senal.toInt(), 0, 100);
  return w;
}
