/*
 * Translates between the text of the file name box and the files it stands for. NameBox writes a
 * selection or a path as text and remembers both that text and the files behind it. When chosen()
 * is asked, unchanged text gives back the remembered files with their exact bytes, and edited text
 * is parsed, with names the box itself wrote still matched to their bytes. The free functions do
 * the parsing of quotes, "~" and wildcards.
 */
#include "ui/dialogs/name_box.h"

#include <QFile>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <utility>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/file_list_view.h"
#include "ui/dialogs/folder_model.h"
#include "ui/texts.h"

namespace flimbrel {

// The two lists count as one run, names first: with 2 names, i = 3 is picked[1]. The index has to
// be below the sum of both, and the listing is needed only when something is picked.
QByteArray ChosenFiles::name(std::size_t i) const
{
    return i < names.size() ? names[i] : (*listing)[picked[i - names.size()]].name;
}

std::vector<std::string> ChosenFiles::paths() const
{
    std::vector<std::string> paths;
    paths.reserve(size());
    // Worked out once for all paths: "/" with "a.bmp" must give "/a.bmp", while "/tmp" needs the
    // slash put in.
    const bool slash = !folder.isEmpty() && !folder.endsWith('/');
    const auto add = [&](const QByteArray& name) {
        std::string path;
        // Typed names may already be full paths, and these are not joined to the folder.
        if (folder.isEmpty() || name.startsWith('/')) {
            path.assign(name.constData(), static_cast<std::size_t>(name.size()));
        } else {
            // One allocation a path: with 100,000 long names that is most of the cost.
            path.reserve(static_cast<std::size_t>(folder.size() + name.size()) + 1);
            path.append(folder.constData(), static_cast<std::size_t>(folder.size()));
            if (slash) {
                path += '/';
            }
            path.append(name.constData(), static_cast<std::size_t>(name.size()));
        }
        paths.push_back(std::move(path));
    };
    // The same order as name(i): first the names, then the picked entries.
    for (const QByteArray& name : names) {
        add(name);
    }
    for (const std::uint32_t place : picked) {
        add((*listing)[place].name);
    }
    return paths;
}

QStringList typedNames(const QString& nameBoxText)
{
    QStringList names;
    if (!nameBoxText.contains(QLatin1Char('"'))) {
        names << nameBoxText;
    } else {
        // The odd pieces are those inside quotes: "A.bmp" "B.bmp" splits into five, with the names
        // at 1 and 3. Text between the quotes is dropped, and a last quote left open runs to the
        // end of the text.
        const QStringList pieces = nameBoxText.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < pieces.size(); i += 2) {
            names << pieces[i];
        }
    }
    // An empty box or an empty pair of quotes names nothing.
    names.removeAll(QString());
    return names;
}

QByteArray typedPath(const QString& name, const QByteArray& folder)
{
    // Only the user's own "~" is replaced; "~ann/x" is an ordinary name in the folder. Taking off
    // one character keeps the slash, so "~/a.bmp" is the home folder followed by "/a.bmp".
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/"))) {
        return homeFolder() + QFile::encodeName(name.mid(1));
    }
    return joinedPath(folder, QFile::encodeName(name));
}

std::vector<QByteArray> typedFilePaths(const QString& nameBoxText, const QByteArray& folder)
{
    std::vector<QByteArray> paths;
    for (const QString& name : typedNames(nameBoxText)) {
        paths.push_back(typedPath(name, folder));
    }
    return paths;
}

std::optional<WildcardFilter> wildcardFilter(const QString& typed, const QByteArray& folder)
{
    // No value means that the text names files and is not a filter.
    if (!typed.contains(QLatin1Char('*')) && !typed.contains(QLatin1Char('?'))) {
        return std::nullopt;
    }
    WildcardFilter filter;
    for (const QString& piece : typed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString pattern = piece.trimmed();
        // Without quotes typedNames() takes the piece as one name, spaces included, so there is at
        // most one path. A piece of only spaces or quotes gives none and is skipped.
        pattern.remove(QLatin1Char('"'));
        const std::vector<QByteArray> paths = typedFilePaths(pattern, folder);
        if (paths.empty()) {
            continue;
        }
        // The folder of the first pattern is where the view goes; the others filter there too.
        if (filter.folder.isEmpty()) {
            filter.folder = parentFolder(paths.front());
        }
        filter.patterns << QString::fromUtf8(lastPart(paths.front()));
    }
    if (filter.patterns.isEmpty()) {
        return std::nullopt;
    }
    return filter;
}

namespace {

// Past this many characters the box shows the first names and a count. Nobody reads a
// longer line, and laying out the text of a select-all in a big folder took seconds.
constexpr qsizetype kLongestText = 4096;

}  // namespace

// The look of a choice: one name as it is; several as "A.bmp" "B.bmp", the first of them as
// long as the text allows, then how many more there are.
void NameBox::write(ChosenFiles files)
{
    writtenFiles_ = std::move(files);
    const std::size_t count = writtenFiles_.size();
    // Lowered below if the text gets too long. chosen() relies on it to know which names the user
    // could see.
    spelledOut_ = count;
    more_.clear();
    QString text;
    if (count == 1) {
        text = QString::fromUtf8(writtenFiles_.name(0));
    }
    for (std::size_t i = 0; count > 1 && i < count; ++i) {
        const QString name = QString::fromUtf8(writtenFiles_.name(i));
        // The 3 is for two quotes and a space. If 120 of 500 names fit, spelledOut_ becomes 120
        // and the text ends with a count of 380.
        if (text.size() + name.size() + 3 > kLongestText) {
            spelledOut_ = i;
            more_ = QString(texts::kMoreNames).arg(QLocale().toString(static_cast<qlonglong>(count - i)));
            text += more_;
            // Kept without its outer spaces, so chosen() still finds the count after the user
            // changes the spacing around it.
            more_ = more_.trimmed();
            break;
        }
        if (i > 0) {
            text += QLatin1Char(' ');
        }
        text += QLatin1Char('"') + name + QLatin1Char('"');
    }
    // Remembered before the box changes, because setText() signals at once and a listener may ask
    // showsSelection().
    written_ = text;
    edit_->setText(written_);
}

NameBox::NameBox(QLineEdit* edit, const FolderModel& model, QItemSelectionModel* selection)
    : QObject(edit), edit_(edit), model_(model), selection_(selection)
{
    // The box is a child of the line edit and goes with it. The model is held by reference and has
    // to live as long.
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &NameBox::writeSelection);
}

void NameBox::showChosen(const QByteArray& path) { write({parentFolder(path), {lastPart(path)}, {}, {}}); }

ChosenFiles NameBox::chosen(const QByteArray& folder) const
{
    if (showsSelection()) {
        return writtenFiles_;
    }
    QString text = edit_->text();
    // Nothing is remembered for this folder, so all the text is read as typed. The paths are
    // complete already, which the empty folder tells paths().
    if (writtenFiles_.empty() || folder != writtenFiles_.folder) {
        return {QByteArray(), typedFilePaths(text, folder), {}, {}};
    }
    // Edited: the names the box spelled out still stand for their bytes, and its count of the
    // rest for the rest, as long as the user left it in.
    const bool restKept = !more_.isEmpty() && text.contains(more_);
    if (restKept) {
        // The count has to go before the names are read: in a text without quotes it would become
        // part of the one name.
        text.remove(more_);
    }
    QHash<QString, std::size_t> spelled;
    for (std::size_t i = 0; i < spelledOut_; ++i) {
        spelled.insert(QString::fromUtf8(writtenFiles_.name(i)), i);
    }
    ChosenFiles files{writtenFiles_.folder, {}, {}, {}};
    for (const QString& name : typedNames(text)) {
        const auto found = spelled.constFind(name);
        // A name the box wrote gives its original bytes, even where the text shows replacement
        // marks. Any other is taken as typed and stored with its folder.
        files.names.push_back(found != spelled.cend() ? writtenFiles_.name(*found) : typedPath(name, folder));
    }
    if (restKept) {
        // What the box wrote is all named or all picked: the rest is of the same kind.
        const auto from = static_cast<std::ptrdiff_t>(spelledOut_);
        if (writtenFiles_.picked.empty()) {
            files.names.insert(files.names.end(), writtenFiles_.names.begin() + from,
                               writtenFiles_.names.end());
        } else {
            // The places mean something only together with the listing they were picked from, so
            // both are handed on. With 120 of 500 spelled out, places 120 to 499 are added.
            files.listing = writtenFiles_.listing;
            files.picked.assign(writtenFiles_.picked.begin() + from, writtenFiles_.picked.end());
        }
    }
    return files;
}

// Goes by the text alone, so an edit that is undone again counts as untouched.
bool NameBox::showsSelection() const { return !writtenFiles_.empty() && edit_->text() == written_; }

void NameBox::clearUnlessTyped()
{
    if (edit_->text() == written_) {
        forget();
    }
}

void NameBox::forget()
{
    edit_->clear();
    written_.clear();
    // spelledOut_ and more_ may stay as they were: chosen() does not read them while no files are
    // remembered, and write() sets both anew.
    writtenFiles_ = {};
}

void NameBox::dropUnlisted()
{
    if (!showsSelection()) {
        return;
    }
    std::vector<QByteArray> names;
    names.reserve(writtenFiles_.size());
    for (std::size_t i = 0; i < writtenFiles_.size(); ++i) {
        names.push_back(writtenFiles_.name(i));
    }
    // Rows come back in the order of the names, so rows[i] belongs to names[i]. An entry that the
    // filter hides counts as unlisted too.
    const std::vector<int> rows = model_.rowsOf(names);
    std::vector<QByteArray> listed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] >= 0) {
            listed.push_back(names[i]);
        }
    }
    if (listed.size() == names.size()) {
        return;
    }
    if (listed.empty()) {
        forget();
    } else {
        // The rest is stored by name, so it no longer depends on places in an earlier listing.
        write({writtenFiles_.folder, std::move(listed), {}, {}});
    }
}

void NameBox::writeSelection()
{
    if (!following_) {
        return;
    }
    const std::vector<int> rows = rowsInSelectionOrder(selection_->selection(), model_.rowCount());
    // Shares the entries instead of copying names, so a select-all costs one small number a file
    // and stays valid after the model moves on.
    ChosenFiles files{model_.folder(), {}, model_.sharedEntries(), {}};
    files.picked.reserve(rows.size());
    for (const int row : rows) {
        const std::size_t place = model_.entryIndex(row);
        if (!(*files.listing)[place].isFolder) {
            files.picked.push_back(static_cast<std::uint32_t>(place));
        }
    }
    // With no file selected, or only folders, the text stays, so clicking a folder does not wipe a
    // typed name.
    if (!files.empty()) {
        write(std::move(files));
    }
}

}  // namespace flimbrel
