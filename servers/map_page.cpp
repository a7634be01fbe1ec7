#include "map_page.h"

#include <QWebEngineSettings>
#include <utility>

#include "map_request_filter.h"

MapPage::MapPage(QWebEngineProfile* profile, QUrl home, bool mapServiceAllowed, QObject* parent)
    : QWebEnginePage(profile, parent), home_(std::move(home)), mapServiceAllowed_(mapServiceAllowed) {
  QWebEngineSettings* s = settings();
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  // The page is local (qrc:); only the hosted map needs to reach the network, and the
  // request filter limits it to the map service.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, mapServiceAllowed);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
}

bool MapPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  if (isMainFrame) return url == home_;
  return mapServiceAllowed_ && MapRequestFilter::isMapServiceUrl(url);
}

QWebEnginePage* MapPage::createWindow(WebWindowType) {
  return nullptr;
}

void MapPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

void MapPage::javaScriptAlert(const QUrl&, const QString&) {}

bool MapPage::javaScriptConfirm(const QUrl&, const QString&) {
  return false;
}

bool MapPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
  return false;
}
