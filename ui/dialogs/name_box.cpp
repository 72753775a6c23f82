#include "ui/dialogs/name_box.h"

#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QSet>

#include "ui/dialogs/typed_file_names.h"

namespace flimbrel {

namespace {

// Past this many characters the box shows the first names and a count. Nobody reads a
// longer line, and laying out the text of a select-all in a big folder took seconds.
constexpr qsizetype kLongestText = 4096;

// The look of a choice: one name as it is; several as "A.bmp" "B.bmp".
QString textFor(const QStringList& names)
{
    if (names.size() == 1) {
        return names.first();
    }
    QString text;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype quoted = names[i].size() + 3;
        if (text.size() + quoted > kLongestText) {
            return text + QString(" \u2026 and %1 more").arg(QLocale().toString(names.size() - i));
        }
        if (i > 0) {
            text += QLatin1Char(' ');
        }
        text += QLatin1Char('"') + names[i] + QLatin1Char('"');
    }
    return text;
}

}  // namespace

NameBox::NameBox(QLineEdit* edit, QItemSelectionModel* selection, QFileSystemModel* model)
    : QObject(edit), edit_(edit), selection_(selection), model_(model)
{
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &NameBox::writeSelection);
}

QStringList NameBox::chosenPaths(const QString& folder) const
{
    return showsSelection() ? writtenPaths_ : typedFilePaths(edit_->text(), folder);
}

bool NameBox::showsSelection() const { return !writtenPaths_.isEmpty() && edit_->text() == written_; }

void NameBox::clearUnlessTyped()
{
    if (edit_->text() == written_) {
        edit_->clear();
        written_.clear();
        writtenPaths_.clear();
    }
}

void NameBox::writeSelection()
{
    // While the user types, the view follows the box, not the other way round.
    if (edit_->hasFocus() || !edit_->isVisible()) {
        return;
    }
    QStringList names;
    QStringList paths;
    // Rows in the order they were selected. The selection's own list of rows checks every
    // row against every range, far too slow for a select-all of a big folder.
    const QItemSelection ranges = selection_->selection();
    QSet<int> seen;
    for (const QItemSelectionRange& range : ranges) {
        const QString folder = model_->filePath(range.parent()) + QLatin1Char('/');
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Ranges overlap only when several were picked by hand, so a short list is checked.
            if (ranges.size() > 1) {
                if (seen.contains(row)) {
                    continue;
                }
                seen.insert(row);
            }
            const QModelIndex index = model_->index(row, 0, range.parent());
            if (!model_->isDir(index)) {
                names << model_->fileName(index);
                paths << folder + names.last();
            }
        }
    }
    if (paths.isEmpty()) {
        emit selectionWritten();
        return;
    }
    writtenPaths_ = paths;
    written_ = textFor(names);
    edit_->setText(written_);
    emit selectionWritten();
}

}  // namespace flimbrel
