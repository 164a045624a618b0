// A frame: a captioned box that carries a text tag and reports clicks on its own background.
#pragma once

#include <QGroupBox>
#include <QString>

class QMouseEvent;

namespace vok {

class Frame : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Tag MEMBER Tag)

public:
    explicit Frame(const QString& caption, QWidget* parent = nullptr);

    // A text the frame carries without showing it.
    QString Tag;

signals:
    // The primary button pressed and released inside the frame, outside its controls.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedOnBackground_ = false;
};

}  // namespace vok
