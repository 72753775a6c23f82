#pragma once

#include <QByteArray>
#include <vector>

namespace flimbrel {

// Paths as the bytes the system gives and takes. A file name need not be valid UTF-8, so the
// open dialog never turns a path into text and back: it keeps these bytes and only shows them.

// `name` inside `folder`; a name that is already absolute is returned unchanged.
QByteArray joinedPath(const QByteArray& folder, const QByteArray& name);

// The path without "." parts, repeated or trailing slashes, and with each ".." taking the part
// before it away (by the letters, as QDir::cleanPath does; links are not resolved).
QByteArray cleanedPath(const QByteArray& path);

// The folder holding `path` ("/" for "/" itself).
QByteArray parentFolder(const QByteArray& path);

// The last part of `path`.
QByteArray lastPart(const QByteArray& path);

// The folder and every folder above it, the folder itself first and "/" last.
std::vector<QByteArray> folderAndAncestors(const QByteArray& folder);

// The process's current directory, and the user's home folder.
QByteArray currentFolder();
QByteArray homeFolder();

}  // namespace flimbrel
