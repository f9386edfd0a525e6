// The header above the content: the connection state, the Camera pop-up
// while several are attached, the update button, and the window-wide
// actions (Preview, Auto Everything, Refresh).
#pragma once

#include <QWidget>

#include "Camera.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class StatusDot;
class TwoLineLabel;
class Updater;

class HeaderBar : public QWidget {
    Q_OBJECT
  public:
    HeaderBar(Camera& camera, Updater* updater, bool showPreview, QWidget* parent = nullptr);

    // The status line for a status (of a simulated camera or not), and the
    // dot's colour.
    static QString statusText(const Camera::Status& status, bool simulated = false);
    static QColor statusColor(Camera::Status::Kind kind);

    void setShowPreview(bool on);
    QPushButton* updateButton() const { return updateButton_; }
    QToolButton* refreshButton() const { return refreshButton_; }

  signals:
    void previewToggled(bool on);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void updateStatus();
    void updateCameras();
    void updateUpdater();
    void paintIcons();

    Camera& camera_;
    Updater* updater_;
    bool showPreview_;
    bool latestShown_ = false;
    // Of the camera shown, kept while the list of cameras no longer names
    // it (it went, or another is being chosen): the line changes once.
    bool simulated_ = false;
    StatusDot* dot_;
    TwoLineLabel* statusLabel_;
    QLabel* cameraLabel_;
    QComboBox* cameraPicker_;
    QPushButton* updateButton_;
    QPushButton* cancelUpdate_;
    QToolButton* previewToggle_;
    QPushButton* autoButton_;
    QToolButton* refreshButton_ = nullptr;
};
