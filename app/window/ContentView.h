// The window's content: the header bar, and below it progress, a pane for a
// camera out of reach, or the preview beside the settings form; the message
// capsule over it all. It draws the window's model (the camera, its polling,
// the presets shelf, the updater) and calls its operations; it holds no
// camera logic.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "WindowModel.h"

class QHBoxLayout;
class QVBoxLayout;
class HeaderBar;
class MessageCapsule;
class Updater;

class ContentView : public QWidget {
    Q_OBJECT
  public:
    explicit ContentView(WindowModel& model, QWidget* parent = nullptr);
    ~ContentView() override;

    Camera& camera() { return camera_; }
    Poller& poller() { return poller_; }
    PresetShelf& shelf() { return shelf_; }
    HeaderBar& header() { return *header_; }

    bool showPreview() const { return showPreview_; }
    void setShowPreview(bool on);

    // Widens the first visible window so the preview and the form both fit.
    void fitWindow();
    // The width `fitWindow` will want of the content once a camera shows,
    // for a window that cannot be moved once placed (on Wayland).
    int widthWanted() const;
    // Sets the minimum size for what is shown, within the window's screen
    // (less the window's menu bar and frame), and the form's width for the
    // text size. Runs by itself on every change; a window placing itself
    // calls it first.
    void fitSizes();

    // Opens the "Save Current Shot" dialog with an empty name.
    void openNaming();
    bool naming() const { return naming_; }
    const QString& newName() const { return newName_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void placeMessage();
    void updateContent();
    QWidget* outOfReach(const QString& title, const QString& text);
    QWidget* buildConnected();
    void placePreview();
    int formWidth() const;
    void focusContent(bool connected, const QPointer<QWidget>& old);

    Camera& camera_;
    Updater* updater_;
    PresetShelf& shelf_;
    Poller& poller_;
    Watcher& watcher_;
    bool showPreview_ = true;
    bool naming_ = false;
    QString newName_;
    bool polling_ = false;
    std::optional<Camera::Status::Kind> shownKind_;
    QString shownReason_;
    bool everConnected_ = false;
    bool screenWatched_ = false;
    QPointer<QWidget> stateWatched_;  // the window whose minimising stops the watcher

    HeaderBar* header_;
    QVBoxLayout* contentLayout_;
    QPointer<QWidget> content_;
    // While connected: the row of the preview pane (when shown) and the form,
    // which stays put as the pane comes and goes.
    QPointer<QHBoxLayout> connectedRow_;
    QPointer<QWidget> form_, pane_, divider_;
    MessageCapsule* capsule_;
};
