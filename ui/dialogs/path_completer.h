#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "ui/dialogs/folder_listing.h"

class QCompleter;
class QLineEdit;

namespace flimbrel {

class FolderModel;

// Offers completions for what is typed in the name box: names in the folder shown and, after
// a slash, in the folder typed ("~/Pic", "/media/", "../frames/f"). The folder shown is taken
// from the dialog's own listing, never read again; another folder is read on a lane of its
// own, never on the window's thread, and its names are offered once read. Every name that
// matches what is typed is offered, each made text when it is shown; the names are looked
// through a few milliseconds at a time, so a keystroke in a folder of 100,000 files holds the
// window no longer than that. Enter with the list of completions open but none picked still
// opens what is typed.
class PathCompleter : public QObject {
    Q_OBJECT

public:
    PathCompleter(QLineEdit* edit, const FolderModel& shown);

    // Completions offered for the current text (for tests).
    QStringList offered() const;
    // Whether names are still being looked through for them (for tests and probes).
    bool lookingThrough() const;

signals:
    // Enter while completions were offered and none was picked: open what is typed.
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Matches;
    void textEdited(const QString& text);
    void listed(FolderListing listing);
    // Offers the names of `entries` that match the text after the typed folder.
    void offer();

    QLineEdit* edit_;
    const FolderModel& shown_;
    QCompleter* completer_;
    Matches* matches_;
    FolderLister* lister_;
    QByteArray folder_;    // the folder whose names are offered, or asked for
    QString typedFolder_;  // that folder as typed: the text up to its last slash
    // A folder other than the one shown, once read.
    std::shared_ptr<const std::vector<FolderEntry>> otherEntries_;
};

}  // namespace flimbrel
