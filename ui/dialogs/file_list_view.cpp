#include "ui/dialogs/file_list_view.h"

#include <QKeyEvent>
#include <QPainter>

namespace flimbrel {

FileListView::FileListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Every row is as high as the next. Said so, the view stops measuring each row to place
    // a selection, which made a select-all linger over every file's text.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);  // a long name keeps its end, where numbers and suffix are
    setSortingEnabled(false);           // the listing thread sorted the entries
}

void FileListView::setNotice(const QString& notice)
{
    if (notice != notice_) {
        notice_ = notice;
        viewport()->update();
    }
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Taken here: passed on, the dialog's default button would act on it as well.
            if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
                event->accept();
                emit enterPressed();
                return;
            }
            break;
        case Qt::Key_Backspace:
            if (event->modifiers() == Qt::NoModifier) {
                event->accept();
                emit backspacePressed();
                return;
            }
            break;
        default:
            break;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (!notice_.isEmpty()) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, notice_);
    }
}

}  // namespace flimbrel
