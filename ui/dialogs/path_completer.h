#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "ui/dialogs/folder_listing.h"

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace flimbrel {

// Offers completions for what is typed in the name box: names in the folder shown and, after
// a slash, in the folder typed ("~/Pic", "/media/", "../frames/f"). The folder is read on a
// lane of its own, never on the window's thread; its names are offered once read. Enter with
// the list of completions open but none picked still opens what is typed.
class PathCompleter : public QObject {
    Q_OBJECT

public:
    // `shownFolder` gives the folder the dialog shows, where relative names are taken.
    PathCompleter(QLineEdit* edit, std::function<QByteArray()> shownFolder);

    // Completions offered for the current text (for tests).
    QStringList offered() const;

signals:
    // Enter while completions were offered and none was picked: open what is typed.
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    void listed(const FolderListing& listing);

    QLineEdit* edit_;
    std::function<QByteArray()> shownFolder_;
    QCompleter* completer_;
    QStringListModel* names_;
    FolderLister* lister_;
    QByteArray listedFolder_;  // the folder whose names are offered, or asked for
    QString typedFolder_;      // that folder as typed: the text up to its last slash
    bool hiddenOffered_ = false;
};

}  // namespace flimbrel
