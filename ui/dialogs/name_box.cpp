#include "ui/dialogs/name_box.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <utility>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/folder_model.h"
#include "ui/dialogs/selection_order.h"
#include "ui/dialogs/typed_file_names.h"
#include "ui/texts.h"

namespace flimbrel {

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
    std::vector<QByteArray> names;
    for (const int row : rowsInSelectionOrder(selection_->selection(), model_.rowCount())) {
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
