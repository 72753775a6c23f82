#include "ui/dialogs/detail_columns.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <array>

namespace flimbrel {

namespace {

// What the widest entry of a folder of frames shows in each column, as the file system
// model writes it: a longish name, a size in the hundreds of units, the type's description
// and a date with two-digit day, hour and minute.
std::array<QString, 4> typicalEntry()
{
    const QLocale locale = QLocale::system();
    return {QStringLiteral("animation frame 00000.bmp"), locale.formattedDataSize(999'990'000),
            QMimeDatabase().mimeTypeForFile("frame.bmp", QMimeDatabase::MatchExtension).comment(),
            locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)};
}

}  // namespace

void fitDetailColumns(QTreeView& view, const QScreen* screen)
{
    QHeaderView& header = *view.header();
    const QFontMetrics text = view.fontMetrics();
    const QStyle& style = *view.style();
    // A cell's margins on both sides, and room for the file icon before the name.
    const int margins = 2 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
                        2 * text.averageCharWidth();
    const int icon = style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view) + view.indentation();

    const std::array<QString, 4> entry = typicalEntry();
    int needed = 0;
    for (int column = 0; column < static_cast<int>(entry.size()) && column < header.count(); ++column) {
        const int cell = text.horizontalAdvance(entry[static_cast<std::size_t>(column)]) + margins +
                         (column == 0 ? icon : 0);
        const int width = qMax(cell, header.sectionSizeHint(column));
        header.resizeSection(column, width);
        needed += width;
    }

    QWidget& dialog = *view.window();
    dialog.layout()->activate();
    const int missing = needed - view.viewport()->width();
    if (missing <= 0) {
        return;
    }
    int width = dialog.width() + missing;
    if (screen) {
        width = qMin(width,
                     screen->availableGeometry().width() - (dialog.frameGeometry().width() - dialog.width()));
    }
    dialog.resize(width, dialog.height());
}

}  // namespace flimbrel
