// The window's content: the header with the connection state and the
// window-wide actions, and below it progress, the "Vuxa Not Found"
// placeholder, or the preview beside the settings form. It draws the camera
// model and calls its operations; it holds no camera logic.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "Camera.h"
#include "Updater.h"

class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class MessageCapsule;
class StatusDot;
class TwoLineLabel;

class ContentView : public QWidget {
    Q_OBJECT
  public:
    explicit ContentView(Camera& camera, Updater* updater = nullptr, QWidget* parent = nullptr);
    ~ContentView() override;

    Camera& camera() { return camera_; }

    bool showPreview() const { return showPreview_; }
    void setShowPreview(bool on);

    // The header's status line for a status.
    static QString statusText(const Camera::Status& status);
    static QColor statusColor(Camera::Status::Kind kind);

    // The frame `fitWindow` gives a window, or none when it leaves it alone.
    // `visible` is its screen's usable area, when it is on a screen.
    static std::optional<QRect> fittedFrame(const QRect& frame,
                                            const std::optional<QRect>& visible);
    // Widens the first visible window so the preview and the form both fit.
    void fitWindow();
    // Sets the minimum size for what is shown, within the window's screen
    // (less the window's menu bar and frame), and the form's width for the
    // text size. Runs by itself on every change; a window placing itself
    // calls it first.
    void fitSizes();

    // Opens the "Save Current Shot" dialog with an empty name.
    void openNaming();
    bool naming() const { return naming_; }
    const QString& newName() const { return newName_; }

    // The header's update button, while a newer release is known.
    QPushButton* updateButton() const { return updateButton_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* buildHeader();
    void updateHeader();
    void updateContent();
    QWidget* outOfReach(const QString& title, const QString& text);
    QWidget* buildConnected();
    void placePreview();
    int formWidth() const;
    void focusContent(bool connected, QPointer<QWidget> old);
    void paintHeaderIcons();
    QWidget* buildForm();
    void placeCapsule();
    void updateUpdater();
    void updateCameras();

    Camera& camera_;
    Updater* updater_;
    QPushButton* updateButton_ = nullptr;
    QPushButton* cancelUpdate_ = nullptr;
    bool latestShown_ = false;
    bool showPreview_ = true;
    bool naming_ = false;
    QString newName_;
    bool polling_ = false;
    std::optional<Camera::Status::Kind> shownKind_;
    QString shownReason_;
    bool everConnected_ = false;
    bool screenWatched_ = false;

    StatusDot* dot_;
    TwoLineLabel* statusLabel_;
    QLabel* cameraLabel_;
    QComboBox* cameraPicker_;
    QToolButton* previewToggle_;
    QPushButton* autoButton_;
    QToolButton* refreshButton_ = nullptr;
    QVBoxLayout* contentLayout_;
    QPointer<QWidget> content_;
    // While connected: the row of the preview pane (when shown) and the form,
    // which stays put as the pane comes and goes.
    QPointer<QHBoxLayout> connectedRow_;
    QPointer<QWidget> form_, pane_, divider_;
    MessageCapsule* capsule_;
};
