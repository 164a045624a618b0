// The Qt browse lists: views of the drives, folders and files that the form holds.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>

#include <vector>

#include "browse_lists.h"

class QKeyEvent;
class QMouseEvent;
class QResizeEvent;

namespace vok {

// The drives (Windows) or mounted volumes (elsewhere).
class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr) : QComboBox(parent) {}

    // The chosen drive's designation: "C:" on Windows, the volume's mount folder elsewhere.
    QString Drive() const { return currentData().toString(); }
    void Show(const std::vector<DriveEntry>& drives, int index);
};

// The folder shown on top, ".." to go up, then its folders. A double-click (or Enter) on an
// entry asks to open it.
class DirList : public QListWidget {
    Q_OBJECT

public:
    explicit DirList(QWidget* parent = nullptr);

    // The folder shown, in the platform's own spelling ("C:\DATA", "C:\", "/home/anna", "/").
    QString Path() const { return path_; }
    void Show(const QString& path, const std::vector<FolderRow>& rows);

signals:
    // The path changed, whether a program or the user changed it.
    void Change();
    // The user asked to open the folder of a row.
    void Open(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPathInTopRow();

    QString path_;
};

// The names of the files that match the pattern.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    QString Pattern() const { return pattern_; }
    void Show(const QString& path, const QString& pattern, const std::vector<std::u8string>& names);

    int ListCount() const { return count(); }
    QString List(int index) const;  // empty past the end
    int ListIndex() const;          // the selected position, -1 when none is selected
    void SetListIndex(int index);   // raises no Click

signals:
    // The user selected a name with the mouse or the arrow keys, or clicked the selected one.
    void Click(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString path_;
    QString pattern_;
};

}  // namespace vok
