#include "ui/dialogs/name_box.h"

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

// The look of a choice: one name as it is; several as "A.bmp" "B.bmp".
QString textFor(const std::vector<QByteArray>& names)
{
    if (names.size() == 1) {
        return QString::fromUtf8(names.front());
    }
    QString text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromUtf8(names[i]);
        if (text.size() + name.size() + 3 > kLongestText) {
            const auto more = static_cast<qlonglong>(names.size() - i);
            return text + QString(texts::kMoreNames).arg(QLocale().toString(more));
        }
        if (i > 0) {
            text += QLatin1Char(' ');
        }
        text += QLatin1Char('"') + name + QLatin1Char('"');
    }
    return text;
}

}  // namespace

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
    return {QByteArray(), typedFilePaths(edit_->text(), folder)};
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

void NameBox::write(const QByteArray& folder, std::vector<QByteArray> names)
{
    writtenFolder_ = folder;
    writtenNames_ = std::move(names);
    written_ = textFor(writtenNames_);
    edit_->setText(written_);
}

}  // namespace flimbrel
