// The settings form: Shots, Lens, White Balance, Exposure, Image and
// Digital Framing, in a scroll area. Every widget reads the camera model and
// writes through it.
#pragma once

#include <QScrollArea>

#include "SliderRow.h"

class Camera;
class PresetShelf;
class QVBoxLayout;

class SettingsForm : public QScrollArea {
    Q_OBJECT
  public:
    SettingsForm(Camera& camera, PresetShelf& shelf, QWidget* parent = nullptr);

  signals:
    void saveShotRequested();

  private:
    QWidget* shots(PresetShelf& shelf);
    QWidget* lens();
    QWidget* whiteBalance();
    QWidget* exposure();
    QWidget* image();
    QWidget* framing();
    SliderRow* row(SliderRow::Config config);

    Camera& camera_;
    QWidget* form_;
};
