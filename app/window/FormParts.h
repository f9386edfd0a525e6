// The pieces the settings form is made of: inset sections, link-style
// header buttons, labelled rows and pop-ups that leave the wheel to the form.
#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>
#include <utility>

class QComboBox;
class QFrame;
class QPushButton;
class QVBoxLayout;
class QColor;
class QPalette;

// One inset section of the grouped form: a header above a rounded card.
class Section : public QWidget {
    Q_OBJECT
  public:
    explicit Section(const QString& title, QPushButton* link = nullptr);
    void addRow(QWidget* row);

  private:
    QFrame* card_;
    QVBoxLayout* rows_;
};

// A link-style header button in the caption text style, in the palette's
// link colour made dark (or light) enough to read.
QPushButton* link(const QString& text);

// The WCAG contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// The palette's link colour, moved towards its text colour until it reads
// at 4.5:1 against the window and base colours: text at caption size needs
// that much.
QColor readableLinkColor(const QPalette& palette);
// A form row with a label on the leading side and content on the trailing side.
QWidget* labeled(const QString& label, QWidget* content);
// A pop-up of choices that turns with the wheel only while it has the focus.
QComboBox* picker(const QList<std::pair<QString, QVariant>>& choices);
