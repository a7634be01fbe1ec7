#include "scope_graph.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
const QColor kTrace(0xe0, 0x10, 0x10);
const QColor kGrid(0xc8, 0xc8, 0xc8);
constexpr int kPenWidth = 2;
}  // namespace

ScopeGraph::ScopeGraph(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(kIntervalMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ScopeGraph::tick);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScopeGraph::setRange(int32_t minimum, int32_t maximum) {
  minimum_ = minimum;
  maximum_ = std::max(maximum, minimum + 1);
  update();
}

void ScopeGraph::setStyle(Style style) {
  style_ = style;
  update();
}

void ScopeGraph::clear() {
  samples_.clear();
  gridPhase_ = 0;
  update();
}

void ScopeGraph::setActive(bool active) {
  if (active)
    timer_.start();
  else
    timer_.stop();
}

void ScopeGraph::tick() {
  int32_t value = minimum_;
  if (needData_) needData_(0, value);
  samples_.push_back(std::clamp(value, minimum_, maximum_));
  // Only what the width can show is kept: one sample per pixel.
  while (samples_.size() > static_cast<size_t>(std::max(width(), 1))) samples_.pop_front();
  gridPhase_ = (gridPhase_ + 1) % kGridStep;
  update();
}

double ScopeGraph::yFor(int32_t v) const {
  // The range fills the height, the minimum on the bottom row and the maximum one row
  // below the top, so that the 2-pixel pen stays whole at both ends.
  const double span = maximum_ - minimum_;
  return (height() - 1) - (v - minimum_) * (height() - 2) / span;
}

void ScopeGraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);

  p.setPen(QPen(kGrid, 1));
  for (int y = kGridStep; y < height() - 1; y += kGridStep) p.drawLine(0, y, width() - 1, y);
  // Vertical lines move left with the trace: one pixel per sample.
  for (int x = width() - 1 - gridPhase_; x >= 0; x -= kGridStep) p.drawLine(x, 0, x, height() - 1);

  p.setPen(QPen(Qt::white, 1));
  p.drawLine(0, height() - 1, width() - 1, height() - 1);

  if (samples_.empty()) return;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(kTrace, kPenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  QPainterPath trace;
  const int n = static_cast<int>(samples_.size());
  // The newest sample sits on the right edge.
  const int x0 = width() - n;
  trace.moveTo(x0, yFor(samples_[0]));
  for (int i = 1; i < n; ++i) {
    const double y = yFor(samples_[i]);
    if (style_ == Style::Bar) trace.lineTo(x0 + i, trace.currentPosition().y());
    trace.lineTo(x0 + i, y);
  }
  trace.lineTo(width(), trace.currentPosition().y());
  p.drawPath(trace);
}
