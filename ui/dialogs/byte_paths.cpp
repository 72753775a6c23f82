#include "ui/dialogs/byte_paths.h"

#include <unistd.h>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <cerrno>

namespace flimbrel {

QByteArray joinedPath(const QByteArray& folder, const QByteArray& name)
{
    if (name.startsWith('/') || folder.isEmpty()) {
        return name;
    }
    if (folder.endsWith('/')) {
        return folder + name;
    }
    return folder + '/' + name;
}

QByteArray cleanedPath(const QByteArray& path)
{
    const bool absolute = path.startsWith('/');
    QByteArrayList parts;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.removeLast();
                continue;
            }
            if (absolute) {
                continue;  // above the root is the root
            }
        }
        parts.push_back(part);
    }
    const QByteArray cleaned = (absolute ? QByteArray("/") : QByteArray()) + parts.join('/');
    return cleaned.isEmpty() ? QByteArray(".") : cleaned;
}

QByteArray parentFolder(const QByteArray& path)
{
    const QByteArray cleaned = cleanedPath(path);
    const qsizetype slash = cleaned.lastIndexOf('/');
    if (slash < 0) {
        return ".";
    }
    return slash == 0 ? QByteArray("/") : cleaned.left(slash);
}

QByteArray lastPart(const QByteArray& path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/')) {
        trimmed.chop(1);
    }
    return trimmed.mid(trimmed.lastIndexOf('/') + 1);
}

std::vector<QByteArray> folderAndAncestors(const QByteArray& folder)
{
    std::vector<QByteArray> folders{cleanedPath(folder)};
    while (folders.back().startsWith('/') && folders.back() != "/") {
        folders.push_back(parentFolder(folders.back()));
    }
    return folders;
}

QByteArray currentFolder()
{
    QByteArray buffer(4096, '\0');
    while (::getcwd(buffer.data(), static_cast<std::size_t>(buffer.size())) == nullptr) {
        if (errno != ERANGE) {
            // The current directory was removed: Qt's answer, which falls back sensibly.
            return QFile::encodeName(QDir::currentPath());
        }
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.constData());
}

QByteArray homeFolder()
{
    // $HOME as its bytes: Qt's answer is text, which cannot carry every name.
    QByteArray home = qgetenv("HOME");
    if (home.startsWith('/')) {
        return cleanedPath(home);
    }
    return QFile::encodeName(QDir::homePath());
}

}  // namespace flimbrel
