#pragma once
// A heading strip over a group of controls: sky-blue, navy bold text, centred, no bevel.

#include <QLabel>

class HeadingPanel : public QLabel {
  Q_OBJECT
 public:
  explicit HeadingPanel(const QString& text, QWidget* parent = nullptr);
};
