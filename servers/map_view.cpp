#include "map_view.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <utility>

#include "map_bridge.h"
#include "map_page.h"
#include "map_request_filter.h"

// Warnings show; the map's events (debug) only when asked for, with
// QT_LOGGING_RULES="zarvel.mapa.debug=true": the end-to-end tests read the settled view
// from them to aim at markers after the map has moved.
Q_LOGGING_CATEGORY(lcMapa, "zarvel.mapa", QtWarningMsg)

namespace {

// At most this many reloads after the page's process died, within this long.
constexpr std::size_t kMaxReloads = 3;
constexpr qint64 kReloadWindowMs = 60'000;

// The browser engine speaks the program's language, not the machine's: the language of the
// texts it draws itself and the one a page (a hosted map's controls among them) is told the
// user reads. Qt passes the engine a --lang of its default locale (English under the C
// locale) unless the flags it reads when the first profile is made carry one; a --lang the
// user put there stays.
void speakSpanish() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("--lang=")) return;
  if (!flags.isEmpty()) flags += ' ';
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--lang=es");
}

}  // namespace

QUrl MapView::pageUrl(bool hosted) {
  return QUrl(hosted ? QStringLiteral("qrc:/mapa/mapa_google.html") : QStringLiteral("qrc:/mapa/mapa.html"));
}

MapView::MapView(MapConfig config, QWidget* parent) : QWebEngineView(parent), config_(std::move(config)) {
  const bool hosted = !config_.apiKey.isEmpty();
  viewport_ = {config_.centerLat, config_.centerLon, config_.zoom};
  clock_.start();
  filter_ = std::make_unique<MapRequestFilter>(hosted);
  speakSpanish();
  profile_ = new QWebEngineProfile();  // no storage name: off the record
  profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile_->setUrlRequestInterceptor(filter_.get());

  page_ = new MapPage(profile_, pageUrl(hosted), hosted);
  bridge_ = new MapBridge(config_.apiKey, config_.apiScriptUrl.toString(), this);
  channel_ = new QWebChannel(this);
  channel_->registerObject(QStringLiteral("bridge"), bridge_);
  page_->setWebChannel(channel_);
  setPage(page_);
  // No reload, back or view-source from a context menu, and no URL dropped onto the map.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);

  connect(bridge_, &MapBridge::pageReadyReported, this, &MapView::handlePageReady);
  connect(bridge_, &MapBridge::mapBuiltReported, this, &MapView::handleMapBuilt);
  // A page loaded anew has no map until it is built again.
  pageConnections_ = {
      connect(page_, &QWebEnginePage::loadStarted, this, [this] { built_ = false; }),
      connect(page_, &QWebEnginePage::renderProcessTerminated, this, &MapView::handleRenderProcessEnded),
  };
  connect(bridge_, &MapBridge::tilesLoadedReported, this, &MapView::handleTilesLoaded);
  connect(bridge_, &MapBridge::markerClickReported, this, &MapView::handleMarkerClick);
  connect(this, &MapView::pageLoaded, this, [this](bool first) {
    if (onPageLoaded) onPageLoaded(first);
  });
  connect(this, &MapView::markerClicked, this, [this](int index) {
    if (onMarkerClick) onMarkerClick(index);
  });

  page_->load(page_->home());
}

MapView::~MapView() {
  // Nothing the page reports while it goes (its process ending) may reach a view half taken
  // down. Only our own connections: the base view has its own on the page, which it needs.
  for (const QMetaObject::Connection& c : pageConnections_) disconnect(c);
  // The page needs its profile while it goes, and the profile its request filter.
  delete page_;
  delete profile_;
}

void MapView::doMap() {
  mapRequested_ = true;
  buildMap();
}

void MapView::buildMap() {
  MapConfig config = config_;
  config.centerLat = viewport_.lat;
  config.centerLon = viewport_.lon;
  config.zoom = viewport_.zoom;
  // The page's entry points are looked up first: on any other page (a failed load, say)
  // the call does nothing.
  page_->runJavaScript(
      QStringLiteral("window.zarvel && zarvel.buildMap(%1)").arg(QString::fromUtf8(mapConfigJson(config))));
}

void MapView::setBounce(int index, bool on) {
  if (index < 0 || index >= config_.markers.size()) return;
  if (on) {
    bouncing_.insert(index);
  } else {
    bouncing_.remove(index);
  }
  page_->runJavaScript(QStringLiteral("window.zarvel && zarvel.setBounce(%1, %2)")
                           .arg(index)
                           .arg(on ? QStringLiteral("true") : QStringLiteral("false")));
}

void MapView::showEvent(QShowEvent* event) {
  QWebEngineView::showEvent(event);
  page_->runJavaScript(QStringLiteral("window.zarvel && zarvel.shown()"));
}

void MapView::handlePageReady() {
  if (!firstReported_) {
    firstReported_ = true;
    emit pageLoaded(true);
    return;
  }
  // The same page anew: the window asked for the map once, and keeps it.
  if (mapRequested_) buildMap();
}

void MapView::handleMapBuilt() {
  built_ = true;
  qCDebug(lcMapa, "map built");
  for (int index : std::as_const(bouncing_)) {
    page_->runJavaScript(QStringLiteral("zarvel.setBounce(%1, true)").arg(index));
  }
  emit mapReady();
}

void MapView::handleTilesLoaded(double lat, double lon, int zoom) {
  if (!built_) return;
  viewport_ = {lat, lon, zoom};
  qCDebug(lcMapa, "map view: zoom %d, centre %.8f %.8f", zoom, lat, lon);
  emit pageLoaded(false);
}

void MapView::handleMarkerClick(int index) {
  if (built_ && index >= 0 && index < config_.markers.size()) emit markerClicked(index);
}

void MapView::handleRenderProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
  built_ = false;
  const char* how = QMetaEnum::fromType<QWebEnginePage::RenderProcessTerminationStatus>().valueToKey(status);
  const qint64 now = clock_.elapsed();
  while (!crashes_.empty() && now - crashes_.front() > kReloadWindowMs) crashes_.pop_front();
  if (crashes_.size() >= kMaxReloads) {
    qCWarning(lcMapa, "the map page's process ended again (%s, exit code %d); the map stays empty", how,
              exitCode);
    return;
  }
  crashes_.push_back(now);
  qCWarning(lcMapa, "the map page's process ended (%s, exit code %d); loading the page again", how, exitCode);
  // Not from within the signal: the page is still letting go of the old process.
  QTimer::singleShot(0, page_, [this] { page_->load(page_->home()); });
}
