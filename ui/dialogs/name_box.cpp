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

std::vector<std::string> ChosenFiles::paths() const
{
    std::vector<std::string> paths;
    paths.reserve(names.size());
    const bool slash = !folder.isEmpty() && !folder.endsWith('/');
    for (const QByteArray& name : names) {
        std::string path;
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
    }
    return paths;
}

QStringList typedNames(const QString& nameBoxText)
{
    QStringList names;
    if (!nameBoxText.contains(QLatin1Char('"'))) {
        names << nameBoxText;
    } else {
        const QStringList pieces = nameBoxText.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < pieces.size(); i += 2) {
            names << pieces[i];
        }
    }
    names.removeAll(QString());
    return names;
}

QByteArray typedPath(const QString& name, const QByteArray& folder)
{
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
    if (!typed.contains(QLatin1Char('*')) && !typed.contains(QLatin1Char('?'))) {
        return std::nullopt;
    }
    WildcardFilter filter;
    for (const QString& piece : typed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString pattern = piece.trimmed();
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

QString shownName(const QByteArray& name) { return QString::fromUtf8(name); }

}  // namespace

// The look of a choice: one name as it is; several as "A.bmp" "B.bmp", the first of them as
// long as the text allows, then how many more there are.
void NameBox::write(const QByteArray& folder, std::vector<QByteArray> names)
{
    writtenFolder_ = folder;
    writtenNames_ = std::move(names);
    spelledOut_ = writtenNames_.size();
    more_.clear();
    QString text;
    if (writtenNames_.size() == 1) {
        text = shownName(writtenNames_.front());
    }
    for (std::size_t i = 0; writtenNames_.size() > 1 && i < writtenNames_.size(); ++i) {
        const QString name = shownName(writtenNames_[i]);
        if (text.size() + name.size() + 3 > kLongestText) {
            spelledOut_ = i;
            more_ = QString(texts::kMoreNames)
                        .arg(QLocale().toString(static_cast<qlonglong>(writtenNames_.size() - i)));
            text += more_;
            more_ = more_.trimmed();
            break;
        }
        if (i > 0) {
            text += QLatin1Char(' ');
        }
        text += QLatin1Char('"') + name + QLatin1Char('"');
    }
    written_ = text;
    edit_->setText(written_);
}

NameBox::NameBox(QLineEdit* edit, const FolderModel& model, QItemSelectionModel* selection)
    : QObject(edit), edit_(edit), model_(model), selection_(selection)
{
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &NameBox::selectionChanged);
}

void NameBox::showChosen(const QByteArray& path) { write(parentFolder(path), {lastPart(path)}); }

ChosenFiles NameBox::chosen(const QByteArray& folder) const
{
    if (showsSelection()) {
        return {writtenFolder_, writtenNames_};
    }
    QString text = edit_->text();
    if (writtenNames_.empty() || folder != writtenFolder_) {
        return {QByteArray(), typedFilePaths(text, folder)};
    }
    // Edited: the names the box spelled out still stand for their bytes, and its count of the
    // rest for the rest, as long as the user left it in.
    const bool restKept = !more_.isEmpty() && text.contains(more_);
    if (restKept) {
        text.remove(more_);
    }
    QHash<QString, std::size_t> spelled;
    for (std::size_t i = 0; i < spelledOut_; ++i) {
        spelled.insert(shownName(writtenNames_[i]), i);
    }
    ChosenFiles files{writtenFolder_, {}};
    for (const QString& name : typedNames(text)) {
        const auto found = spelled.constFind(name);
        files.names.push_back(found != spelled.cend() ? writtenNames_[*found] : typedPath(name, folder));
    }
    if (restKept) {
        files.names.insert(files.names.end(),
                           writtenNames_.begin() + static_cast<std::ptrdiff_t>(spelledOut_),
                           writtenNames_.end());
    }
    return files;
}

bool NameBox::showsSelection() const { return !writtenNames_.empty() && edit_->text() == written_; }

void NameBox::clearUnlessTyped()
{
    if (edit_->text() == written_) {
        edit_->clear();
        written_.clear();
        writtenNames_.clear();
    }
}

void NameBox::selectionChanged()
{
    if (following_) {
        writeSelection();
    }
}

void NameBox::dropUnlisted()
{
    if (!showsSelection()) {
        return;
    }
    const std::vector<int> rows = model_.rowsOf(writtenNames_);
    std::vector<QByteArray> listed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] >= 0) {
            listed.push_back(writtenNames_[i]);
        }
    }
    if (listed.size() == writtenNames_.size()) {
        return;
    }
    if (listed.empty()) {
        edit_->clear();
        written_.clear();
        writtenNames_.clear();
        return;
    }
    write(writtenFolder_, std::move(listed));
}

void NameBox::writeSelection()
{
    const std::vector<int> rows = rowsInSelectionOrder(selection_->selection(), model_.rowCount());
    std::vector<QByteArray> names;
    names.reserve(rows.size());
    for (const int row : rows) {
        const FolderEntry& entry = model_.entry(row);
        if (!entry.isFolder) {
            names.push_back(entry.name);
        }
    }
    if (!names.empty()) {
        write(model_.folder(), std::move(names));
    }
    emit selectionWritten();
}

}  // namespace flimbrel
