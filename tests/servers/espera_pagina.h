#pragma once
// Waiting on a real web page in tests. Qt Test's own waits starve the browser process, so
// every wait here spins a plain event loop with a timer.

#include <QString>
#include <QVariant>
#include <functional>

class QWebEnginePage;

inline constexpr int kEsperaMs = 30000;  // generous: two busy cores, a cold browser start

// Runs a script in the page and waits for its result (invalid after kEsperaMs).
QVariant js(QWebEnginePage* page, const QString& script);
// Lets the event loop run until cond() holds or the time is up.
bool esperaHasta(const std::function<bool()>& cond, int ms = kEsperaMs);
// Lets the event loop run for a while (for things that must NOT happen).
void dejaCorrer(int ms);
