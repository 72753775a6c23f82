#pragma once

#include <QFileDialog>
#include <QStringList>

class QLineEdit;
class QScreen;

namespace flimbrel {

class NameBox;
class PreviewPane;
struct WildcardFilter;

// Qt's own file dialog (not the desktop's, so a pane can be added) set up to pick frames:
// one "*.bmp" filter, several files at once, clicked files taken by their real names, typed
// names taken as typed whether or not the files exist, a typed wildcard filtering the view,
// and a picture preview at its right that follows the current file.
class PictureFileDialog : public QFileDialog {
    Q_OBJECT

public:
    // `screen` is where the dialog is placed: a third of the way down, centred across.
    PictureFileDialog(QWidget* parent, QScreen* screen);

    // The chosen files as full paths, in the order the name box lists them.
    QStringList chosenFiles() const { return chosenFiles_; }
    PreviewPane* previewPane() const { return previewPane_; }
    // Reads and decodes the file for the preview pane; an empty path, a folder or a file
    // that cannot be read leaves the pane empty, and nothing is reported.
    void previewFile(const QString& path);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeOverTheNameBox();
    void updateOpenButton();
    void enterFolder(const QString& folder);
    void showOnly(const WildcardFilter& filter);

    QLineEdit* nameEdit_ = nullptr;
    NameBox* nameBox_ = nullptr;
    PreviewPane* previewPane_;
    QScreen* screen_;
    QStringList chosenFiles_;
    bool columnsFitted_ = false;
};

}  // namespace flimbrel
