// The browse lists: drives, the folders of one folder, and the files of one folder by pattern.
#include "folder_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStorageInfo>
#include <QStringList>
#include <QStringView>
#include <QStyle>

#include "platform.h"

namespace vok {

namespace {

bool SameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// "*" matches any run of characters, "?" any one; on a mismatch the last "*" takes one more.
bool MatchesWildcard(QStringView name, QStringView pattern) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype star = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

// A drive's designation as the folder list takes it: "C:" for a drive letter, otherwise the
// volume's root folder in the platform's spelling.
QString DesignationOf(const QString& rootPath) {
    const QString native = QDir::toNativeSeparators(rootPath);
#ifdef _WIN32
    if (native.size() == 3 && native[1] == u':' && native[2] == u'\\') return native.left(2);
#endif
    return native;
}

QStringList DriveRoots() {
    QStringList roots;
#ifdef _WIN32
    for (const QFileInfo& drive : QDir::drives()) roots << drive.absoluteFilePath();
#else
    // Bind mounts of single files (common in containers) are no drives to browse.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir()) roots << volume.rootPath();
    }
    roots.sort(Qt::CaseInsensitive);
    roots.removeDuplicates();
#endif
    return roots;
}

QString Labelled(const QString& designation, const QString& rootPath) {
    const QString label = QStorageInfo(rootPath).name();
    return label.isEmpty() ? designation : designation + QStringLiteral(" [") + label + u']';
}

}  // namespace

std::filesystem::path PathFromName(const QString& name) {
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

bool MatchesFilePattern(const QString& name, const QString& patterns) {
    const QStringList parts = patterns.split(u';', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty()) continue;
        if (pattern == QStringLiteral("*.*") || MatchesWildcard(name, pattern)) return true;
    }
    return false;
}

// ---- DriveList

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    QStringList roots = DriveRoots();
    const QString currentRoot = QStorageInfo(QDir::currentPath()).rootPath();
    if (!currentRoot.isEmpty() && !roots.contains(currentRoot)) roots << currentRoot;
    for (const QString& root : roots) {
        const QString designation = DesignationOf(root);
        addItem(Labelled(designation, root), designation);
    }
    const int current = findData(DesignationOf(currentRoot));
    if (current >= 0) setCurrentIndex(current);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::Change);
}

QString DriveList::Drive() const { return currentData().toString(); }

// ---- DirList

DirList::DirList(QWidget* parent) : QListWidget(parent) {
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemDoubleClicked, this, &DirList::Open);
    SetPath(QDir::currentPath());
}

QString DirList::Path() const { return QDir::toNativeSeparators(path_); }

bool DirList::SetPath(const QString& path) {
    // QFileInfo resolves a bare drive designation to that drive's current folder.
    const QFileInfo info(path);
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    if (path.isEmpty() || !info.isDir() || !QDir(folder).isReadable()) return false;
    const bool changed = folder != path_;
    path_ = folder;
    Refill();
    if (changed) emit Change();
    return true;
}

void DirList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Open(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirList::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    ShowPathInTopRow();
}

// The top row names the folder shown; a deep path keeps its last part in sight.
void DirList::ShowPathInTopRow() {
    QListWidgetItem* const top = item(0);
    if (top == nullptr) return;
    constexpr int kRowPadding = 10;  // the row's margins around its icon and its text
    const int room = viewport()->width() - iconSize().width() - kRowPadding;
    top->setText(fontMetrics().elidedText(Path(), Qt::ElideLeft, room > 0 ? room : 0));
}

void DirList::Open(QListWidgetItem* item) {
    if (item == nullptr) return;
    const QString target = item->data(Qt::UserRole).toString();
    if (!target.isEmpty()) SetPath(target);
}

void DirList::Refill() {
    clear();
    auto* here = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon), Path(), this);
    here->setFlags(Qt::ItemIsEnabled);  // the folder itself: shown, not picked
    here->setToolTip(Path());
    ShowPathInTopRow();
    const QDir folder(path_);
    if (!folder.isRoot()) {
        QDir up(path_);
        up.cdUp();
        auto* parentItem = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent),
                                               QStringLiteral(".."), this);
        parentItem->setData(Qt::UserRole, up.absolutePath());
    }
    const QFileInfoList subfolders =
        folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& subfolder : subfolders) {
        auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon),
                                         subfolder.fileName(), this);
        item->setData(Qt::UserRole, subfolder.absoluteFilePath());
    }
}

// ---- FileList

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A pick is a change of the selection: the focus frame that Qt puts on the first name when
    // the list is tabbed into picks nothing, and emptying the list selects nothing.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (ListIndex() >= 0) emit Click();
    });
    SetPath(QDir::currentPath());
}

bool FileList::SetPath(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !QDir(info.absoluteFilePath()).isReadable())
        return false;
    path_ = path;
    Refill();
    return true;
}

void FileList::SetPattern(const QString& pattern) {
    pattern_ = pattern;
    Refill();
}

QString FileList::List(int index) const {
    const QListWidgetItem* name = item(index);
    return name != nullptr ? name->text() : QString();
}

int FileList::ListIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void FileList::mousePressEvent(QMouseEvent* event) {
    // Clicking the name that is already selected picks it again: after choosing In or Ut the
    // highlighted file must not need a detour over another name.
    const int before = ListIndex();
    QListWidgetItem* const pressed = itemAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && pressed != nullptr && before >= 0 &&
        ListIndex() == before && pressed == item(before)) {
        emit Click();
    }
}

void FileList::Refill() {
    clear();
    const QDir folder(path_);
    const QStringList names =
        folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (MatchesFilePattern(name, pattern_) &&
            IsOrdinaryFile(PathFromName(folder.filePath(name))))
            addItem(name);
    }
}

}  // namespace vok
