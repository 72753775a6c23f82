#pragma once

#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/folder_listing.h"
#include "ui/dialogs/name_box.h"
#include "ui/dialogs/preview.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QScreen;
class QToolButton;
class QWidget;

namespace flimbrel {

class FileListView;
class FolderModel;
class FramePlacement;
class FolderWatch;
class LookInBox;
class PlacesBar;
class PathCompleter;

// The window of the open dialog, made of widgets of our own on Qt's public API: "Look in:"
// with Back and Up, places at the left, the folder's entries in detail, "File name:",
// "Files of type:", Open and Cancel, and a picture preview at the right.
//
// Every file access runs off the window's thread, on reading lanes: folders are listed (read, looked at,
// sorted) and pictures read and decoded there, and the window only takes the finished results in, so a big
// folder or slow storage never holds it. Names stay the bytes the system gave; the chosen files are full
// paths as bytes.
class OpenPictureWindow : public QDialog {
    Q_OBJECT

public:
    // `screen` is where the window is placed: a third of the way down, centred across.
    OpenPictureWindow(QWidget* parent, QScreen* screen);
    ~OpenPictureWindow() override;

    // Opens in `folder` with an empty name box.
    void openIn(const QByteArray& folder);
    // Opens in the folder of `file`, with the file in the name box, selected and previewed.
    void openAt(const QByteArray& file);
    // Goes to a folder, as a click on it would.
    void goTo(const QByteArray& folder);

    // After Open: the chosen files, in the order the name box lists them, and their full paths,
    // to be taken once. A big choice's paths are made on a lane, off the window's thread: the
    // dialog is accepted when they are there.
    const ChosenFiles& chosen() const { return chosen_; }
    std::vector<std::string> takeChosenPaths() { return std::move(chosenPaths_); }
    // The folder shown, or being read.
    const QByteArray& folder() const { return folder_; }

    // The parts, for tests and probes.
    QLineEdit* nameEdit() const { return nameEdit_; }
    FileListView* fileList() const { return list_; }
    const FolderModel& folderModel() const { return *model_; }
    PreviewPane* previewPane() const { return previewPane_; }
    QPushButton* openButton() const { return openButton_; }
    QComboBox* fileTypeBox() const { return fileType_; }
    LookInBox* lookInBox() const { return lookIn_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }
    QToolButton* upButton() const { return up_; }
    PlacesBar* placesBar() const { return places_; }
    PathCompleter* pathCompleter() const { return completer_; }

    // The size to open at, as the user left it last time; by default most of the screen's height.
    void setRememberedSize(QSize size) { rememberedSize_ = size; }

    // Tests read folders and frames through these (to make them slow, or never answer).
    void setFolderReader(FolderLister::Reader reader);
    void setPictureReader(PictureFileReader reader);

    void setVisible(bool visible) override;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Request : std::uint8_t {
        None,
        Show,       // the folder shown, read afresh
        Refresh,    // the folder shown, changed on disk: the selection is kept
        TypedPath,  // a typed path: a folder is entered, anything else is chosen
    };

    void layOut();
    void connectParts();
    void showFolder(const QByteArray& folder, bool remember);
    // Back or Forward: to the last folder of `from`, the one shown saved in `to`.
    void moveThroughHistory(std::vector<QByteArray>& from, std::vector<QByteArray>& to);
    void enter(const QByteArray& folder, bool remember);
    void refresh();
    void takeListing(FolderListing listing);
    // A part of the folder being read: shown while the rest comes.
    void takePart(FolderListing part);
    // What stays selected: the same files, or each range from the same first to the same last
    // (for a folder that comes in parts, whose rows come in between).
    enum class Keep : std::uint8_t { Names, Ranges };
    // Makes a change that resets the list (a new listing of the folder, another order) and
    // selects the same files again.
    void keepSelectionWhile(const std::function<void()>& change, Keep keep = Keep::Names);
    void selectEntryToSelect();
    void currentChanged(const QModelIndex& current);
    void activate(const QModelIndex& index);
    void choose(ChosenFiles files);
    void updateButtons();
    void updateNotice();
    QSize largestPreview() const;

    QScreen* screen_;
    FolderModel* model_;
    FolderWatch* watch_;

    LookInBox* lookIn_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* up_;
    PlacesBar* places_;
    FileListView* list_;
    QLineEdit* nameEdit_;
    QComboBox* fileType_;
    QPushButton* openButton_ = nullptr;
    PreviewPane* previewPane_;
    FolderLister* lister_;
    PreviewLoader* loader_;
    NameBox* nameBox_ = nullptr;
    PathCompleter* completer_ = nullptr;

    QByteArray folder_;
    std::vector<QByteArray> history_;         // the folders Back returns to, the newest last
    std::vector<QByteArray> forwardHistory_;  // and Forward, after Back
    Request request_ = Request::None;
    bool refreshWanted_ = false;
    QString typedText_;         // the name box when a typed path was sent to be looked at
    QByteArray typedPath_;      // that path, as it will be chosen if it is no folder
    QByteArray entryToSelect_;  // once listed: the file opened at, or after Up the folder left
    bool keepingSelection_ = false;
    FramePlacement* placement_ = nullptr;
    QTimer noticeDelay_;  // "Loading…" only for folders that take a while
    ChosenFiles chosen_;
    std::vector<std::string> chosenPaths_;
    bool sized_ = false;  // the first show's size is set
    QSize rememberedSize_;
    NewestWork<std::vector<std::string>> pathMaking_;
};

// The dialog that picks the frames: the component the main window holds. Each time it is
// executed it shows an OpenPictureWindow. It remembers the first file of the last choice and
// opens there next time, at the size it was left; the first time it opens in the current
// directory.
class OpenPictureDialog {
public:
    // Shows the dialog modally. Returns the chosen files as full paths in the dialog's
    // order (at least one), or nothing when the user cancels. Paths are the exact bytes of
    // the files' names, which need not be valid UTF-8. The current directory is left alone.
    std::optional<std::vector<std::string>> execute(QWidget* parent);

    // The full path of the first file chosen last time; empty until something is chosen.
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    QSize size_;  // as the user left it: kept for this run only
};

}  // namespace flimbrel
