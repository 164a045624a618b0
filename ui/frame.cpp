// A frame: a captioned box that carries a text tag and reports clicks on its own background.
#include "frame.h"

#include <QMouseEvent>

namespace vok {

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Frame::mousePressEvent(QMouseEvent* event) {
    // A press that a control inside ignored arrives here too; only the bare background counts.
    const QPoint at = event->position().toPoint();
    pressedOnBackground_ = event->button() == Qt::LeftButton && childAt(at) == nullptr;
    QGroupBox::mousePressEvent(event);
    event->accept();  // a press inside a frame never reaches the window behind it
}

void Frame::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressedOnBackground_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) pressedOnBackground_ = false;
    QGroupBox::mouseReleaseEvent(event);
    event->accept();
    if (click) emit Click();
}

}  // namespace vok
