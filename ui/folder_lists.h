// The browse lists: drives, the folders of one folder, and the files of one folder by pattern.
#pragma once

#include <filesystem>

#include <QComboBox>
#include <QListWidget>
#include <QString>

class QKeyEvent;
class QMouseEvent;
class QResizeEvent;

namespace vok {

// A name from the toolkit as the file system and the engine take it: on Windows the wide name,
// elsewhere the platform's own encoding of file names.
std::filesystem::path PathFromName(const QString& name);

// True when name matches one of the ";"-separated wildcard patterns ("*" any run of characters,
// "?" any one), letters compared without regard to case. "*.*" matches every name, with or
// without an extension, as it always has on the DOS prompt.
bool MatchesFilePattern(const QString& name, const QString& patterns);

// The drives (Windows) or mounted volumes (elsewhere); starts at the one of the current folder.
class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);

    // The chosen drive's designation: "C:" on Windows, the volume's mount folder elsewhere.
    QString Drive() const;

signals:
    // Another drive was chosen.
    void Change();
};

// The folders under one folder, with the folder itself shown on top and ".." to go up. A
// double-click (or Enter) on an entry opens it.
class DirList : public QListWidget {
    Q_OBJECT

public:
    explicit DirList(QWidget* parent = nullptr);

    // The folder shown, in the platform's own spelling ("C:\DATA", "C:\", "/home/anna", "/").
    QString Path() const;

    // Shows the folder named (a drive designation gives that drive's current folder). A folder
    // that cannot be read is refused: the list stays as it was and false is returned.
    bool SetPath(const QString& path);

signals:
    // The path changed, whether a program or the user changed it.
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Open(QListWidgetItem* item);
    void Refill();
    void ShowPathInTopRow();

    QString path_;
};

// The files of one folder that match a pattern: ordinary files only (no folders, no hidden or
// system files), the same files that a conversion accepts as its input.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    // Lists the folder named; false, and the list stays, when it cannot be read.
    bool SetPath(const QString& path);

    QString Pattern() const { return pattern_; }
    void SetPattern(const QString& pattern);

    int ListCount() const { return count(); }
    QString List(int index) const;  // empty past the end
    int ListIndex() const;          // the selected position, -1 when none is selected

signals:
    // The user selected a name with the mouse or the arrow keys; refilling the list does not
    // raise it.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Refill();

    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

}  // namespace vok
