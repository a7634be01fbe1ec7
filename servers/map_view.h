#pragma once
// The map view over Qt WebEngine: loads the map page (servers/map/, compiled in as
// resources) as soon as it is created, even hidden, builds the map when asked and reports
// the page's events.
//
// Events are pushed by the page through a web channel and raised on the UI thread as they
// arrive, instead of being polled for on a timer. Each view has a private off-the-record
// browser profile: nothing is written to disk and the request filter applies to this page
// alone.

#include <QWebEngineView>
#include <memory>

#include "map_config.h"
#include "vista_mapa.h"

class MapBridge;
class MapPage;
class MapRequestFilter;
class QWebChannel;
class QWebEngineProfile;

class MapView : public QWebEngineView, public VistaMapa {
  Q_OBJECT

 public:
  static const QUrl kPageUrl;

  explicit MapView(MapConfig config, QWidget* parent = nullptr);
  ~MapView() override;

  QWidget* widget() override { return this; }
  void doMap() override;
  void setBounce(int index, bool on) override;

  // Whether the page has reported the map built; from then on events are reported.
  bool mapBuilt() const { return built_; }
  MapPage* mapPage() const { return page_; }

 signals:
  void pageLoaded(bool first);
  void markerClicked(int index);
  // The page has built the map (after doMap); events are reported from now on.
  void mapReady();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void handlePageReady();
  void handleTilesLoaded();
  void handleMarkerClick(int index);

  const MapConfig config_;
  // Declared first so it is released last: the profile uses it until it goes.
  std::unique_ptr<MapRequestFilter> filter_;
  QWebEngineProfile* profile_ = nullptr;  // released in the destructor, after page_
  MapPage* page_ = nullptr;               // released in the destructor, first
  QWebChannel* channel_ = nullptr;
  MapBridge* bridge_ = nullptr;
  bool firstReported_ = false;
  bool built_ = false;
};
