#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <vector>

#include "core/frame_list.h"

namespace flimbrel {

// The rows of a list box: a frame list's full paths or bare names, read from the list as rows
// are shown. No row is stored, so a million frames cost the box nothing until they are seen.
class FrameRows : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Shows : std::uint8_t { Paths, Names };

    FrameRows(const FrameList& frames, Shows shows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Around each change of the frame list: the views forget their rows and selection before
    // the list changes, and lay the rows out anew after.
    void beginChange();
    void endChange();

private:
    const FrameList& frames_;
    Shows shows_;
    // The count the views were last told of: between the two calls above the list may differ.
    int rows_ = 0;
};

// A list box whose rows are exactly as high as its font and which shows whole rows only. Its
// rows are laid out in batches from the event loop, so that a long list never holds the window.
class ListBox : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    // Shows the rows of `frames`, which must outlive the box.
    void showFrames(const FrameList& frames, FrameRows::Shows shows);
    FrameRows* rows() const { return rows_; }

    int count() const;
    QString text(int row) const;
    QModelIndex indexOfRow(int row) const;
    // The selection as ranges of rows: selecting a million rows makes one range, not a million
    // indexes.
    std::vector<RowRange> selectedRanges() const;
    // The selected rows in ascending order.
    std::vector<int> selectedRows() const;

    void selectAll() override;

    // Shrinks the box to the tallest height that shows no partial row, keeping its top-left.
    void fitWholeRows();
    int rowHeight() const;

protected:
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

private:
    FrameRows* rows_ = nullptr;
};

}  // namespace flimbrel
