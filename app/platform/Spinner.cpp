/*
 * Draws a ring of spokes whose brightest one advances every 80 ms, a full turn in 960 ms; the
 * timer only moves step_ and asks for a repaint.
 */
#include "Spinner.h"

#include <QPainter>

namespace platform {

constexpr int SPOKES = 12;

Spinner::Spinner(int size, QColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(size, size);
    setAccessibleName(tr("Progress"));
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % SPOKES;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = color_.isValid() ? color_ : palette().color(QPalette::WindowText);
    double r = width() / 2.0;
    p.translate(r, r);
    QPen pen(ink, std::max(1.5, r / 6), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < SPOKES; i++) {
        // Steps since this spoke was brightest; adding SPOKES keeps it from going negative. At
        // step 2, spoke 5 has age 9 and alpha 0.4375.
        int age = (step_ - i + SPOKES) % SPOKES;
        QColor c = ink;
        c.setAlphaF(1.0 - 0.75 * age / SPOKES);
        pen.setColor(c);
        p.setPen(pen);
        p.save();
        p.rotate(i * 360.0 / SPOKES);
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        p.restore();
    }
}

}  // namespace platform
