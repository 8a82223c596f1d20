/*
 * Draws the progressive preview. setFrame and setRestarted store the image and a status line, then
 * call update() so Qt repaints. paintEvent draws the square image inside a margin, with the status
 * text beneath it. setRestarted keeps the previous image and changes only the text.
 */
#include "apps/tavro-editor/PreviewView.h"

#include <QPainter>

namespace {

// Space around the image and the height of the status line, in pixels.
constexpr int kMargin = 8;
constexpr int kStatusHeight = 22;

}  // namespace

PreviewView::PreviewView(int side, QWidget* parent) : QWidget(parent), side_(side) {
    // The widget's size is fixed: the image square with a margin on every side, plus the status
    // line below it. With side 480 that is 496 x 518 pixels.
    setFixedSize(side_ + 2 * kMargin, side_ + 2 * kMargin + kStatusHeight);
    status_ = tr("Rendering…");
}

void PreviewView::setFrame(const QImage& image, int passes, int maxPasses, double samples) {
    image_ = image;
    // A passes value of 0 marks the coarse pass. A value equal to maxPasses means refinement is
    // done, because a finished render reports maxPasses.
    if (passes == 0)
        status_ = tr("Coarse preview");
    else if (passes < maxPasses)
        status_ = tr("Refining: pass %1, %2 samples per pixel").arg(passes).arg(samples, 0, 'f', 1);
    else
        status_ = tr("Done: %1 samples per pixel").arg(samples, 0, 'f', 1);
    update();
}

void PreviewView::setRestarted() {
    status_ = tr("Rendering…");
    update();
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect frame(kMargin, kMargin, side_, side_);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.fillRect(frame, palette().color(QPalette::Base));
    if (!image_.isNull()) p.drawImage(frame, image_);
    p.setPen(palette().color(QPalette::Mid));
    // The rect grows by one pixel up and to the left, so the one-pixel outline surrounds the image
    // instead of covering its top row and left column.
    p.drawRect(frame.adjusted(-1, -1, 0, 0));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(kMargin, kMargin + side_, side_, kStatusHeight),
               Qt::AlignLeft | Qt::AlignVCenter, status_);
}
