#include "map_view.h"

#include <QWebChannel>
#include <QWebEngineProfile>
#include <utility>

#include "map_bridge.h"
#include "map_page.h"
#include "map_request_filter.h"

const QUrl MapView::kPageUrl{QStringLiteral("qrc:/mapa/mapa.html")};

MapView::MapView(MapConfig config, QWidget* parent) : QWebEngineView(parent), config_(std::move(config)) {
  const bool hosted = !config_.apiKey.isEmpty();
  filter_ = std::make_unique<MapRequestFilter>(hosted);
  profile_ = new QWebEngineProfile();  // no storage name: off the record
  profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile_->setUrlRequestInterceptor(filter_.get());

  page_ = new MapPage(profile_, kPageUrl, hosted);
  bridge_ = new MapBridge(config_.apiKey, config_.apiScriptUrl.toString(), this);
  channel_ = new QWebChannel(this);
  channel_->registerObject(QStringLiteral("bridge"), bridge_);
  page_->setWebChannel(channel_);
  setPage(page_);
  // No reload, back or view-source from a context menu, and no URL dropped onto the map.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);

  connect(bridge_, &MapBridge::pageReadyReported, this, &MapView::handlePageReady);
  connect(bridge_, &MapBridge::mapBuiltReported, this, [this] {
    built_ = true;
    emit mapReady();
  });
  // A page loaded anew has no map until it is built again.
  connect(page_, &QWebEnginePage::loadStarted, this, [this] { built_ = false; });
  connect(bridge_, &MapBridge::tilesLoadedReported, this, &MapView::handleTilesLoaded);
  connect(bridge_, &MapBridge::markerClickReported, this, &MapView::handleMarkerClick);
  connect(this, &MapView::pageLoaded, this, [this](bool first) {
    if (onPageLoaded) onPageLoaded(first);
  });
  connect(this, &MapView::markerClicked, this, [this](int index) {
    if (onMarkerClick) onMarkerClick(index);
  });

  page_->load(kPageUrl);
}

MapView::~MapView() {
  // The page needs its profile while it goes, and the profile its request filter.
  delete page_;
  delete profile_;
}

void MapView::doMap() {
  // The page's entry points are looked up first: on any other page (a failed load, say)
  // the call does nothing.
  page_->runJavaScript(
      QStringLiteral("window.zarvel && zarvel.buildMap(%1)").arg(QString::fromUtf8(mapConfigJson(config_))));
}

void MapView::setBounce(int index, bool on) {
  page_->runJavaScript(QStringLiteral("window.zarvel && zarvel.setBounce(%1, %2)")
                           .arg(index)
                           .arg(on ? QStringLiteral("true") : QStringLiteral("false")));
}

void MapView::showEvent(QShowEvent* event) {
  QWebEngineView::showEvent(event);
  page_->runJavaScript(QStringLiteral("window.zarvel && zarvel.shown()"));
}

void MapView::handlePageReady() {
  if (firstReported_) return;
  firstReported_ = true;
  emit pageLoaded(true);
}

void MapView::handleTilesLoaded() {
  if (built_) emit pageLoaded(false);
}

void MapView::handleMarkerClick(int index) {
  if (built_ && index >= 0 && index < config_.markers.size()) emit markerClicked(index);
}
