#pragma once
// The browser page that holds the map. It stays on its own page: every other navigation
// is refused, no window can be opened, and script dialogs and console messages are
// dropped (a console message could carry the API key, and nothing here is logged).

#include <QUrl>
#include <QWebEnginePage>

class MapPage : public QWebEnginePage {
 public:
  // mapServiceAllowed: frames of the hosted map service may load (API key mode).
  MapPage(QWebEngineProfile* profile, QUrl home, bool mapServiceAllowed, QObject* parent = nullptr);

  const QUrl& home() const { return home_; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;

 private:
  const QUrl home_;
  const bool mapServiceAllowed_;
};
