// The live preview beside the settings form.
#pragma once

#include <QWidget>

class Camera;

// Black pane; shows the camera's video once it runs, a small white progress
// indicator until then.
class PreviewPane : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPane(Camera& camera, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Camera& camera_;
};
