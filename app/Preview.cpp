/*
 * Paints the pane black behind a white spinner, which the layout keeps centred at its own size
 * when the pane is resized.
 */
#include "Preview.h"

#include <QPainter>
#include <QVBoxLayout>

#include "Camera.h"
#include "platform/Spinner.h"

PreviewPane::PreviewPane(Camera& camera, QWidget* parent) : QWidget(parent), camera_(camera) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new platform::Spinner(16, Qt::white), 0, Qt::AlignCenter);
}

void PreviewPane::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}
