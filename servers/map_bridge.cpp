#include "map_bridge.h"

#include <utility>

MapBridge::MapBridge(QString apiKey, QString apiScriptUrl, QObject* parent)
    : QObject(parent), apiKey_(std::move(apiKey)), apiScriptUrl_(std::move(apiScriptUrl)) {}
