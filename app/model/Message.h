// The one short message shown over the window's content: its text, whether
// it tells of a problem or confirms what the user did, and how long it stays.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class Message : public QObject {
    Q_OBJECT
  public:
    enum class Tone { problem, confirmation };

    explicit Message(QObject* parent = nullptr);

    const std::optional<QString>& text() const { return text_; }
    Tone tone() const { return tone_; }

    // A newer message replaces the one shown, and gets the full time.
    void show(const QString& text, Tone tone = Tone::problem);
    // Removes it at once (the user dismissed it).
    void dismiss();
    // How long a message stays, in milliseconds; tests shorten it.
    void setTime(int milliseconds) { time_ = milliseconds; }

  signals:
    void changed();

  private:
    std::optional<QString> text_;
    Tone tone_ = Tone::problem;
    QTimer timer_;
    int time_ = 6000;
};
