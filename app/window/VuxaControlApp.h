// The application shell: the one camera model, the single main window with
// its menu commands, and the launch-time snapshot.
#pragma once

#include <QMainWindow>
#include <memory>

#include "Updater.h"

class Camera;
class ContentView;
class Ownership;
struct WindowModel;

class VuxaControlApp : public QObject {
    Q_OBJECT
  public:
    explicit VuxaControlApp(Updater::Trust trust = {});
    ~VuxaControlApp() override;

    // Shows the window and schedules what follows launching.
    void launch();

    Camera& camera() { return *camera_; }
    Updater& updater() { return *updater_; }
    QMainWindow& window() { return *window_; }
    ContentView& content() { return *content_; }

    // The window's claim on the camera: brought forward by a second launch,
    // and the link to the background keeper.
    void setOwnership(Ownership* ownership);
    // The program that login starts as the keeper: this one, unless a test
    // names the built app.
    void setProgram(const QString& program) { program_ = program; }
    // Starts the background keeper (which steps aside while this window runs).
    void startKeeper();
    // Closes the window and ends the event loop, as the user's Quit does.
    void quit();
    // After the window closed with no keeper to take over: a restore under
    // way is finished first, for `milliseconds` at most, so the camera is
    // not left half restored. Runs the event loop meanwhile.
    void finishRestore(int milliseconds);

    static int main(int argc, char** argv, Updater::Trust trust);

  protected:
    // Remembers the window's place and size when it closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void confirmForget();
    void keepWhenClosed(bool on);
    void comeForward(const QByteArray& token);
    // The remembered place and size where they still fit, else the usual
    // size as far as the screen allows.
    void placeWindow();

    // Declared before the window, so that it outlives the views.
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<WindowModel> model_;
    std::unique_ptr<QMainWindow> window_;
    ContentView* content_ = nullptr;
    Ownership* ownership_ = nullptr;
    QString program_;
};
