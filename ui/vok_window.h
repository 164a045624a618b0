// The program's only window: its controls in their design places, and the handlers behind them.
#pragma once

#include <array>
#include <map>

#include <QString>
#include <QWidget>

#include "layout.h"

class QCloseEvent;
class QComboBox;
class QEvent;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QResizeEvent;

namespace vok {

class DirList;
class DriveList;
class FileList;
class Frame;

// Places are kept in twips, at 15 to a pixel.
inline constexpr int kTwipsPerPixel = 15;

// Twips to the nearest whole pixel.
int PixelsFromTwips(int twips);

class Vok : public QWidget {
    Q_OBJECT

public:
    explicit Vok(QWidget* parent = nullptr);

    // The controls by their design names. Control arrays keep their design indexes; elements the
    // design does not have (Check1[0], Filnamn[0]) stay null.
    std::array<QPushButton*, 3> Command1{};  // 0 "Sluta", 1 "Hjälp", 2 "Kör"
    std::array<QRadioButton*, 2> Option1{};  // 0 "SDB2", 1 "SDB1"
    Frame* Frame2 = nullptr;
    std::array<QPushButton*, 3> Check1{};  // 1 "In", 2 "Ut", drawn as toggle buttons
    std::array<QLineEdit*, 3> Filnamn{};   // 1 the report to read, 2 the file to write
    Frame* Frame1 = nullptr;               // its Tag holds BrowseTarget
    DirList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    DriveList* Drive1 = nullptr;
    QComboBox* Combo1 = nullptr;

    // Which name box a pick in the file list fills: "1", "2", or empty for none.
    QString BrowseTarget() const;

    // A control's place in twips within its container, as last set (the widget itself only holds
    // whole pixels).
    Place PlaceOf(const QWidget* control) const;
    // Puts a control at a place in twips; a negative width or height is refused (false) and the
    // control stays where it was.
    bool Move(QWidget* control, const Place& place);
    // What the layout reads: the client area and outer height in twips, and the places.
    WindowGeometry CurrentGeometry() const;

    // The event handlers, named by control and event.
    void Form_Load();
    void Form_Resize();
    void Form_Click();
    void Frame2_Click();
    void Check1_MouseDown();
    void Check1_Click();
    void Drive1_Change();
    void Dir1_Change();
    void Combo1_Click();
    void File1_Click();
    void Command1_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    void ReleaseToggles();

    std::map<const QWidget*, Place> places_;
    bool pressedOnBackground_ = false;
    int resizeEvents_ = 0;
};

}  // namespace vok
