#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace flimbrel {

// A list box whose rows are exactly as high as its font and which shows whole rows only.
class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    void setLines(const std::vector<std::string>& lines);
    std::vector<int> selectedRows() const;

    // Shrinks the box to the tallest height that shows no partial row, keeping its top-left.
    void fitWholeRows();
    int rowHeight() const;
};

}  // namespace flimbrel
