#pragma once
// What the map window needs from its map view, so that the window's handlers can run
// against a stand-in without a browser. The real one is MapView (Qt WebEngine).
//
// Events arrive on the UI thread through the two callbacks, which the window sets once.
// Until doMap() has built the map no event is reported except onPageLoaded(true).

#include <functional>

class QWidget;

class VistaMapa {
 public:
  virtual ~VistaMapa() = default;

  // The browser control that shows the map (wb1); the window places it in its panel and
  // owns it from then on through this object.
  virtual QWidget* widget() = 0;
  // Builds the map: configured centre and zoom, then every marker in index order, none
  // bouncing.
  virtual void doMap() = 0;
  // Starts or stops marker index's bounce; setting the value it already has does nothing.
  virtual void setBounce(int index, bool on) = 0;

  // first is true once, when the page has loaded; false afterwards each time the map has
  // finished a pan or a zoom.
  std::function<void(bool first)> onPageLoaded;
  // A click on the marker with this index (its position in the marker list).
  std::function<void(int index)> onMarkerClick;
};
