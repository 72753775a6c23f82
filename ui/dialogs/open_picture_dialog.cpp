#include "ui/dialogs/open_picture_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "bmp/frame_file.h"
#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/file_list_view.h"
#include "ui/dialogs/folder_model.h"
#include "ui/dialogs/path_completer.h"
#include "ui/dialogs/places.h"
#include "ui/dialogs/post_to_owner.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

// A folder read faster than this shows no "Loading…" at all, so quick ones do not flicker.
constexpr int kNoticeDelayMs = 200;

// The paths of a choice this big are made at once, in a few milliseconds; a bigger one's on a
// lane: a million of them held the window's thread for 0.4 s.
constexpr std::size_t kPathsMadeAtOnce = 20000;

// Leaves a key to the window's shortcut where a text box would take it for itself (QLineEdit
// reads Ctrl+H as Backspace).
class ShortcutKeeper : public QObject {
public:
    ShortcutKeeper(QObject* parent, QKeyCombination keys) : QObject(parent), keys_(keys) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->keyCombination() == keys_) {
            return true;  // not accepted: the shortcut gets it
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QKeyCombination keys_;
};

}  // namespace

OpenPictureWindow::OpenPictureWindow(QWidget* parent, QScreen* screen)
    : QDialog(parent),
      screen_(screen),
      model_(new FolderModel(this)),
      watch_(new FolderWatch(this)),
      lookIn_(new LookInBox(this)),
      back_(new QToolButton(this)),
      forward_(new QToolButton(this)),
      up_(new QToolButton(this)),
      places_(new PlacesBar(this)),
      list_(new FileListView(this)),
      nameEdit_(new QLineEdit(this)),
      fileType_(new QComboBox(this)),
      previewPane_(new PreviewPane(this)),
      // A folder is read with a change watch set on it first, so no change between the two is missed.
      lister_(new FolderLister(
          [addWatch = watch_->adder()](const QByteArray& folder, const std::atomic<bool>& abandoned,
                                       const PartialListing& partly) {
              const int watch = addWatch(folder);
              FolderListing listing = listFolder(folder, abandoned, partly);
              listing.watch = watch;
              return listing;
          },
          [this](FolderListing listing) { takeListing(std::move(listing)); }, this)),
      loader_(new PreviewLoader(
          bmp::readFrameFile, [this](const PreviewPicture& preview) { previewPane_->showPreview(preview); },
          this)),
      pathMaking_(Lane::Settings{"flimbrel-paths", std::chrono::milliseconds(0)}, postTo(this),
                  [this](NewestWork<std::vector<std::string>>::Request /*request*/,
                         std::optional<std::vector<std::string>> paths) {
                      if (paths && isVisible()) {
                          chosenPaths_ = std::move(*paths);
                          QDialog::accept();
                      }
                  })
{
    lister_->setPartlyListed([this](FolderListing part) { takePart(std::move(part)); });
    setWindowTitle(texts::kOpenTitle);
    setSizeGripEnabled(true);
    // A tooltip is no name for a screen reader: each control without a caption gets one.
    for (const auto& [button, name, icon, key] :
         {std::tuple{back_, texts::kBack, QStyle::SP_ArrowBack, Qt::Key_Left},
          std::tuple{forward_, texts::kForward, QStyle::SP_ArrowForward, Qt::Key_Right},
          std::tuple{up_, texts::kParentFolder, QStyle::SP_FileDialogToParent, Qt::Key_Up}}) {
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(name);
        button->setAccessibleName(name);
        button->setAutoRaise(true);
        connect(new QShortcut(QKeySequence(Qt::ALT | key), this), &QShortcut::activated, button,
                &QToolButton::click);
    }
    places_->setAccessibleName(texts::kPlaces);
    // Qt names a combo box by its text and leaves the label to a relation; the text box inside
    // Look in would have no name at all.
    lookIn_->lineEdit()->setAccessibleName(QString(texts::kLookIn).remove(QLatin1Char('&')));
    list_->setAccessibleName(texts::kFolderEntries);
    list_->setModel(model_);
    // A click on a column's header sorts by it; the model sorts, keeping folders first.
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(true);
    list_->header()->setSortIndicator(FolderModel::NameColumn, Qt::AscendingOrder);
    // The name box holds the whole selection; QLineEdit's default cap of 32767 characters
    // would silently cut a long typed list short.
    nameEdit_->setMaxLength(std::numeric_limits<int>::max());
    nameBox_ = new NameBox(nameEdit_, *model_, list_->selectionModel());
    completer_ = new PathCompleter(nameEdit_, *model_);
    fileType_->addItem(texts::kBitmapFilter);
    noticeDelay_.setSingleShot(true);
    noticeDelay_.setInterval(kNoticeDelayMs);
    if (screen_ != nullptr) {
        placement_ = new FramePlacement(
            this, [this](QSize outer) { return thirdOfTheWayDown(outer, screen_->availableGeometry()); });
    }
    layOut();
    connectParts();
}

OpenPictureWindow::~OpenPictureWindow() = default;

void OpenPictureWindow::layOut()
{
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    openButton_ = buttons->addButton(QDialogButtonBox::Open);
    buttons->addButton(QDialogButtonBox::Cancel);
    openButton_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &OpenPictureWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OpenPictureWindow::reject);

    auto* moves = new QHBoxLayout;
    moves->addWidget(back_);
    moves->addWidget(forward_);
    moves->addWidget(up_);
    moves->addStretch();

    auto* splitter = new QSplitter(this);
    splitter->addWidget(places_);
    splitter->addWidget(list_);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    const int placesWidth = qMax(90, places_->sizeHintForColumn(0) + 2 * places_->frameWidth() + 8);
    splitter->setSizes({placesWidth, 4 * placesWidth});

    auto* grid = new QGridLayout(this);
    for (const auto& [row, caption, field] :
         {std::tuple<int, const char*, QWidget*>{0, texts::kLookIn, lookIn_},
          {2, texts::kFileName, nameEdit_},
          {3, texts::kFilesOfType, fileType_}}) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    }
    grid->addLayout(moves, 0, 2);
    grid->addWidget(splitter, 1, 0, 1, 3);
    grid->addWidget(buttons, 2, 2, 2, 1);
    grid->addWidget(previewPane_, 0, 3, 4, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // Tab walks the dialog from the top left down to its buttons, as it reads.
    QWidget* const tabOrder[] = {
        lookIn_,
        back_,
        forward_,
        up_,
        places_,
        list_,
        nameEdit_,
        fileType_,
        previewPane_->previewButton(),
        openButton_,
        buttons->button(QDialogButtonBox::Cancel),
    };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    // About 20 rows of the list; the width is fitted to the columns when first shown.
    const int lines = fontMetrics().lineSpacing();
    resize(sizeHint().expandedTo(QSize(45 * lines, 26 * lines)));
}

void OpenPictureWindow::connectParts()
{
    connect(back_, &QToolButton::clicked, this, [this] { moveThroughHistory(history_, forwardHistory_); });
    connect(forward_, &QToolButton::clicked, this, [this] { moveThroughHistory(forwardHistory_, history_); });
    connect(up_, &QToolButton::clicked, this, [this] {
        const QByteArray cameFrom = folder_;
        showFolder(parentFolder(folder_), true);
        // The folder just left is the one to go on from.
        if (cameFrom != folder_) {
            entryToSelect_ = lastPart(cameFrom);
        }
    });
    connect(list_, &FileListView::backspacePressed, up_, &QToolButton::click);
    connect(lookIn_, &LookInBox::folderPicked, this, &OpenPictureWindow::goTo);
    connect(lookIn_, &LookInBox::folderTyped, this,
            [this](const QString& path) { goTo(typedPath(path, folder_)); });
    connect(places_, &PlacesBar::folderPicked, this, &OpenPictureWindow::goTo);
    connect(list_, &QAbstractItemView::doubleClicked, this, &OpenPictureWindow::activate);
    connect(list_, &FileListView::enterPressed, this, [this] { activate(list_->currentIndex()); });
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &OpenPictureWindow::currentChanged);
    // A new listing or filter takes the current row away without a word: the preview follows.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (!keepingSelection_) {
            currentChanged(list_->currentIndex());
        }
    });
    connect(nameEdit_, &QLineEdit::textChanged, this, &OpenPictureWindow::updateButtons);
    connect(completer_, &PathCompleter::enterPressed, this, &OpenPictureWindow::accept);
    connect(fileType_, &QComboBox::activated, this,
            [this] { model_->setFilter(NameFilter::ofFilterEntry(fileType_->currentText())); });
    connect(watch_, &FolderWatch::changed, this, &OpenPictureWindow::refresh);
    connect(list_->header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                keepSelectionWhile([&] { model_->sortBy(column, order); });
                list_->scrollTo(list_->currentIndex());
            });
    connect(&noticeDelay_, &QTimer::timeout, this, &OpenPictureWindow::updateNotice);
    // Ctrl+L edits a location, as in GTK's dialog: File name takes a typed path, a folder's
    // or a file's, and what it held is selected, so typing replaces it.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this, [this] {
        nameEdit_->setFocus(Qt::ShortcutFocusReason);
        nameEdit_->selectAll();
    });
    // Hidden files on Ctrl+H, as desktops' dialogs have it, and in the list's context menu.
    auto* showHidden = new QAction(texts::kShowHidden, this);
    showHidden->setCheckable(true);
    showHidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    nameEdit_->installEventFilter(new ShortcutKeeper(nameEdit_, Qt::CTRL | Qt::Key_H));
    showHidden->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(showHidden);
    list_->addAction(showHidden);
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(showHidden, &QAction::toggled, this,
            [this](bool show) { keepSelectionWhile([&] { model_->setShowHidden(show); }); });
}

void OpenPictureWindow::moveThroughHistory(std::vector<QByteArray>& from, std::vector<QByteArray>& to)
{
    if (from.empty()) {
        return;
    }
    const QByteArray target = from.back();
    from.pop_back();
    to.push_back(folder_);
    showFolder(target, false);
}

void OpenPictureWindow::openIn(const QByteArray& folder)
{
    places_->setStartFolder(cleanedPath(folder));
    showFolder(folder, false);
}

void OpenPictureWindow::openAt(const QByteArray& file)
{
    openIn(parentFolder(file));
    nameBox_->showChosen(file);
    nameEdit_->selectAll();
    entryToSelect_ = lastPart(file);
    loader_->load(file, largestPreview());
}

void OpenPictureWindow::goTo(const QByteArray& folder) { showFolder(folder, true); }

void OpenPictureWindow::setFolderReader(FolderLister::Reader reader)
{
    lister_->setReader(std::move(reader));
}

void OpenPictureWindow::setPictureReader(PictureFileReader reader) { loader_->setReader(std::move(reader)); }

void OpenPictureWindow::showFolder(const QByteArray& folder, bool remember)
{
    enter(folder, remember);
    request_ = Request::Show;
    lister_->list(folder_, true, model_->shownRowsMaker());
}

void OpenPictureWindow::enter(const QByteArray& folder, bool remember)
{
    const QByteArray target = cleanedPath(folder);
    if (remember && !folder_.isEmpty() && target != folder_) {
        history_.push_back(folder_);
        forwardHistory_.clear();
    }
    folder_ = target;
    refreshWanted_ = false;
    entryToSelect_.clear();
    model_->startLoading(target);
    lookIn_->setFolder(target);
    nameBox_->clearUnlessTyped();
    loader_->cancel();
    previewPane_->clear();
    list_->setNotice({});
    noticeDelay_.start();
    updateButtons();
}

void OpenPictureWindow::refresh()
{
    if (model_->state() != FolderState::Listed) {
        return;
    }
    if (lister_->busy()) {
        refreshWanted_ = true;  // after the listing under way
        return;
    }
    request_ = Request::Refresh;
    lister_->list(folder_, false, model_->shownRowsMaker());
}

void OpenPictureWindow::takeListing(FolderListing listing)
{
    const Request request = std::exchange(request_, Request::None);
    if (request == Request::TypedPath) {
        if (nameEdit_->text() != typedText_) {
            // Typed on since Enter: that Enter no longer stands. The folder shown may still
            // have been waiting for its own listing, which the typed path superseded.
            if (model_->state() == FolderState::Loading) {
                request_ = Request::Show;
                lister_->list(folder_, false, model_->shownRowsMaker());
            }
            return;
        }
        if (listing.state == FolderState::Missing || listing.state == FolderState::NotAFolder) {
            choose({QByteArray(), {typedPath_}, {}, {}});
            return;
        }
        // A folder: go there; the typed path has done its work.
        enter(listing.folder, true);
        nameEdit_->clear();
    }
    watch_->follow(listing.watch);
    if (request == Request::Refresh) {
        keepSelectionWhile([&] { model_->setListing(std::move(listing)); });
    } else if (model_->rowCount() > 0 && model_->folder() == listing.folder) {
        // Its first parts are on the list already: what the user did with them stands.
        keepSelectionWhile([&] { model_->setListing(std::move(listing)); }, Keep::Ranges);
        selectEntryToSelect();
    } else {
        model_->setListing(std::move(listing));
        selectEntryToSelect();
    }
    updateNotice();
    updateButtons();
    if (std::exchange(refreshWanted_, false)) {
        refresh();
    }
}

void OpenPictureWindow::takePart(FolderListing part)
{
    if (request_ != Request::Show || model_->state() != FolderState::Loading || part.folder != folder_) {
        return;
    }
    keepSelectionWhile([&] { model_->setListing(std::move(part)); }, Keep::Ranges);
    updateNotice();
}

void OpenPictureWindow::keepSelectionWhile(const std::function<void()>& change, Keep keep)
{
    QItemSelectionModel& selection = *list_->selectionModel();
    const int rowsBefore = model_->rowCount();
    std::vector<QByteArray> selected;  // by name; or for ranges, the names at each range's ends
    bool allSelected = false;
    if (keep == Keep::Ranges) {
        const QItemSelection ranges = selection.selection();
        // One row of one is no sign of a select-all: a click does as much.
        allSelected = rowsBefore > 1 && ranges.size() == 1 && ranges.front().top() == 0 &&
                      ranges.front().bottom() == rowsBefore - 1;
        for (const QItemSelectionRange& range : allSelected ? QItemSelection() : ranges) {
            selected.push_back(model_->entry(range.top()).name);
            selected.push_back(model_->entry(range.bottom()).name);
        }
    } else {
        for (const int row : rowsInSelectionOrder(selection.selection(), rowsBefore)) {
            selected.push_back(model_->entry(row).name);
        }
    }
    const QByteArray current =
        list_->currentIndex().isValid() ? model_->entry(list_->currentIndex()).name : QByteArray();
    const int scrolled = list_->verticalScrollBar()->value();

    // The name box keeps what it shows (the order the files were picked in) rather than
    // reading the selection made again below; but ranges that grow are written anew, unless
    // the user has typed there.
    nameBox_->setFollowing(keep == Keep::Ranges && nameBox_->showsSelection());
    keepingSelection_ = true;
    change();
    keepingSelection_ = false;
    // Selected again by name, in as few ranges as the rows allow: a selection of many small
    // ranges costs the view time by the square of their number. While a folder comes in
    // parts, a range stays one from its first name to its last, taking in the rows that came
    // between them, and a select-all stays all.
    const int lastColumn = FolderModel::ColumnCount - 1;
    std::vector<int> rows = model_->rowsOf(selected);
    if (allSelected) {
        list_->selectAll();
    } else if (keep == Keep::Ranges) {
        QItemSelection ranges;
        for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
            if (rows[i] >= 0 && rows[i + 1] >= 0) {
                ranges.append(QItemSelectionRange(model_->index(std::min(rows[i], rows[i + 1]), 0),
                                                  model_->index(std::max(rows[i], rows[i + 1]), lastColumn)));
            }
        }
        selection.select(ranges, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else {
        std::erase(rows, -1);
        std::sort(rows.begin(), rows.end());
        selection.select(selectionOfRows(rows, *model_),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (const int row = current.isEmpty() ? -1 : model_->rowsOf({current}).front(); row >= 0) {
        selection.setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    nameBox_->setFollowing(true);
    nameBox_->dropUnlisted();
    currentChanged(list_->currentIndex());
    list_->verticalScrollBar()->setValue(scrolled);
}

void OpenPictureWindow::selectEntryToSelect()
{
    const QByteArray name = std::exchange(entryToSelect_, {});
    const int row = name.isEmpty() ? -1 : model_->rowsOf({name}).front();
    // A file only while the box still names it: what the user typed meanwhile stands.
    const bool file = row >= 0 && !model_->entry(row).isFolder;
    if (row < 0 || (file && !nameBox_->showsSelection())) {
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    // The box writes the selected name anew, which takes its selection away: the last choice's
    // name stays selected, so that typing replaces it.
    const bool wholeNameSelected =
        file && nameEdit_->hasSelectedText() && nameEdit_->selectedText() == nameEdit_->text();
    list_->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
    if (wholeNameSelected) {
        nameEdit_->selectAll();
    }
}

void OpenPictureWindow::currentChanged(const QModelIndex& current)
{
    updateButtons();
    if (!current.isValid() || model_->entry(current).isFolder) {
        loader_->cancel();
        previewPane_->clear();
        return;
    }
    if (loader_->load(joinedPath(model_->folder(), model_->entry(current).name), largestPreview())) {
        previewPane_->clear();  // until the new picture is read
    }
}

void OpenPictureWindow::activate(const QModelIndex& index)
{
    if (index.isValid() && model_->entry(index).isFolder) {
        showFolder(joinedPath(model_->folder(), model_->entry(index).name), true);
    } else {
        accept();
    }
}

void OpenPictureWindow::accept()
{
    if (nameBox_->showsSelection()) {
        choose(nameBox_->chosen(folder_));
        return;
    }
    const QString text = nameEdit_->text();
    if (text.isEmpty()) {
        // Nothing named: Open on a folder enters it.
        const QModelIndex current = list_->currentIndex();
        if (current.isValid() && model_->entry(current).isFolder) {
            activate(current);
        }
        return;
    }
    if (const auto filter = wildcardFilter(text, folder_)) {
        model_->setFilter(NameFilter(filter->patterns));
        if (cleanedPath(filter->folder) != folder_) {
            showFolder(filter->folder, true);
        }
        return;
    }
    ChosenFiles typed = nameBox_->chosen(folder_);
    if (typed.size() != 1) {
        choose(std::move(typed));
        return;
    }
    // One name of the folder shown: its listing says whether it is a folder to enter.
    const QByteArray path = typed.names.front();
    if (model_->state() == FolderState::Listed && parentFolder(path) == folder_) {
        if (const FolderEntry* entry = model_->find(lastPart(path))) {
            if (!entry->isFolder) {
                choose(std::move(typed));
                return;
            }
            showFolder(cleanedPath(path), true);
            nameEdit_->clear();
            return;
        }
    }
    // Anything else ("..", a path elsewhere, a name not listed) is looked at on the listing
    // thread, which may take long on slow storage: a folder is then entered, anything else
    // chosen as typed.
    request_ = Request::TypedPath;
    typedText_ = text;
    typedPath_ = path;
    lister_->list(cleanedPath(path), false, model_->shownRowsMaker());
}

void OpenPictureWindow::choose(ChosenFiles files)
{
    if (files.empty()) {
        return;
    }
    chosen_ = std::move(files);
    if (chosen_.size() <= kPathsMadeAtOnce) {
        chosenPaths_ = chosen_.paths();
        QDialog::accept();
        return;
    }
    // Open again meanwhile starts again; Cancel lets the paths go unused.
    pathMaking_.start([files = chosen_](const CancelFlag& /*cancel*/) { return files.paths(); });
}

void OpenPictureWindow::updateButtons()
{
    back_->setEnabled(!history_.empty());
    forward_->setEnabled(!forwardHistory_.empty());
    up_->setEnabled(folder_ != "/");
    const QModelIndex current = list_->currentIndex();
    openButton_->setEnabled(!nameEdit_->text().isEmpty() ||
                            (current.isValid() && model_->entry(current).isFolder));
}

void OpenPictureWindow::updateNotice()
{
    const FolderState state = model_->state();
    // A folder being read says so only after a while, and once its first rows are shown they say enough.
    const bool loading = state == FolderState::Loading && !noticeDelay_.isActive() && model_->rowCount() == 0;
    list_->setNotice(loading                            ? texts::kLoadingFolder
                     : state == FolderState::Missing    ? texts::kMissingFolder
                     : state == FolderState::NotAFolder ? texts::kNotAFolder
                     : state == FolderState::Unreadable ? texts::kUnreadableFolder
                                                        : "");
}

QSize OpenPictureWindow::largestPreview() const
{
    // The preview window opens at most at the screen's size: larger pictures are shrunk on
    // the reading thread, so painting never scales a huge frame.
    if (screen_ == nullptr) {
        return {4096, 4096};
    }
    return screen_->availableGeometry().size() * screen_->devicePixelRatio();
}

void OpenPictureWindow::setVisible(bool visible)
{
    // Sized before the window exists: set any later (on the show event, say), the size can
    // lose a race with the window manager, which then frames the window at the size it was
    // first made at and places it by another.
    if (visible && !sized_) {
        sized_ = true;
        ensurePolished();
        if (rememberedSize_.isValid()) {
            resize(rememberedSize_);
        } else {
            // Tall enough for a screenful of files, so a choice seldom needs a scroll.
            if (screen_ != nullptr) {
                resize(width(), qMax(height(), screen_->availableGeometry().height() * 5 / 6));
            }
            fitDetailColumns(*list_, screen_);
        }
    }
    QDialog::setVisible(visible);
}

void OpenPictureWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    nameEdit_->setFocus();
    if (placement_ != nullptr) {
        placement_->place();
    }
}

std::optional<std::vector<std::string>> OpenPictureDialog::execute(QWidget* parent)
{
    OpenPictureWindow window(parent, screenOfActiveWindow(parent));
    if (fileName_.empty()) {
        window.openIn(currentFolder());
    } else {
        window.openAt(QByteArray::fromStdString(fileName_));
    }
    window.setRememberedSize(size_);
    const int result = window.exec();
    size_ = window.size();
    if (result != QDialog::Accepted || window.chosen().empty()) {
        return std::nullopt;
    }
    std::vector<std::string> paths = window.takeChosenPaths();
    fileName_ = paths.front();
    return paths;
}

}  // namespace flimbrel
