#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/folder_listing.h"

class QItemSelectionModel;
class QLineEdit;

namespace flimbrel {

// The files chosen in the open dialog, kept as a folder and names: first those named one by
// one, then those picked from the folder's listing by their place in it (the listing shared,
// not copied), so that a select-all of a million files and Open on it cost no name a copy; the
// full paths are made once, when the caller takes them. A name that is already absolute
// stands for itself.
struct ChosenFiles {
    QByteArray folder;
    std::vector<QByteArray> names;
    std::shared_ptr<const std::vector<FolderEntry>> listing;
    std::vector<std::uint32_t> picked;  // places in `listing`

    bool empty() const { return size() == 0; }
    std::size_t size() const { return names.size() + picked.size(); }
    QByteArray name(std::size_t i) const;
    // The full paths, as bytes, in order. Reads nothing but the names: safe on any thread.
    std::vector<std::string> paths() const;
};

// Splits the open dialog's name box the way the dialog writes it: one name as it stands,
// several as "A.bmp" "B.bmp" (whatever lies outside the quotes only separates them). Empty
// names are dropped.
QStringList typedNames(const QString& nameBoxText);

// A typed name as a full path, kept as typed (no extension added, existence not checked): a
// relative name is taken in `folder`, an absolute one is kept, a leading "~" is the home
// folder. Typed text becomes the bytes of its UTF-8, the system's encoding of names.
QByteArray typedPath(const QString& name, const QByteArray& folder);

// Every name of the box as a full path, in order.
std::vector<QByteArray> typedFilePaths(const QString& nameBoxText, const QByteArray& folder);

// What a typed wildcard asks the open dialog to show: the folder to look in and the
// name patterns to show there.
struct WildcardFilter {
    QByteArray folder;
    QStringList patterns;
};

// Reads the name box as a filter when it holds a wildcard ("*.bmp", "a*", "?.bmp", several
// separated by ';', optionally with a folder in front, taken in `folder` when relative).
// Returns nothing for a plain name.
std::optional<WildcardFilter> wildcardFilter(const QString& typed, const QByteArray& folder);

class FolderModel;

// The open dialog's name box, written from the files selected in the list. The text it writes
// is only for the eye (quoted names cannot carry every byte a name may hold, and a long
// selection shows its first names and a count of the rest), so it keeps the names behind that
// text as their bytes: while the box still shows exactly what it wrote, the chosen files are
// those. Once the user has typed, the text is read, but a name it spelled out still means
// that file, and the count, while it stays, still means the files it counts.
class NameBox : public QObject {
    Q_OBJECT

public:
    NameBox(QLineEdit* edit, const FolderModel& model, QItemSelectionModel* selection);

    // Shows one file as chosen, as if it had been clicked: the last file chosen, when the
    // dialog opens again.
    void showChosen(const QByteArray& path);
    // The files the box names; typed names are taken in `folder`.
    ChosenFiles chosen(const QByteArray& folder) const;
    // True while the box shows what the dialog wrote for the list's selection.
    bool showsSelection() const;
    // Empties the box, unless the user has typed into it since the dialog last wrote it.
    void clearUnlessTyped();
    // While off, changes of the selection leave the box alone.
    void setFollowing(bool following) { following_ = following; }
    // After the list was read again or sorted: names that are no longer listed are dropped
    // from what the box shows; the others keep their order.
    void dropUnlisted();

private:
    void writeSelection();
    void forget();
    void write(ChosenFiles files);

    QLineEdit* edit_;
    const FolderModel& model_;
    QItemSelectionModel* selection_;
    bool following_ = true;
    QString written_;
    ChosenFiles writtenFiles_;
    std::size_t spelledOut_ = 0;  // the first names, written out in full
    QString more_;                // "… and N more" for the others, or nothing
};

}  // namespace flimbrel
