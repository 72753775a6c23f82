// The open dialog's pure functions, table by table: reading the name box, working out paths
// on their bytes, natural order and typed wildcards. Needs no display.
#include <QObject>
#include <QtTest>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/folder_listing.h"
#include "ui/dialogs/folder_model.h"
#include "ui/dialogs/name_box.h"
#include "ui/dialogs/places.h"

class DialogFunctionsTest : public QObject {
    Q_OBJECT

private slots:
    void typedNamesBecomeFullPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<QByteArray>>("expected");
        const QByteArray home = flimbrel::homeFolder();
        QTest::newRow("one name") << "A.bmp" << QList<QByteArray>{"/f/A.bmp"};
        QTest::newRow("one name with spaces") << "my frame.bmp" << QList<QByteArray>{"/f/my frame.bmp"};
        QTest::newRow("no extension is added") << "A" << QList<QByteArray>{"/f/A"};
        QTest::newRow("several, in typed order")
            << "\"C.bmp\" \"A.bmp\" \"B.bmp\"" << QList<QByteArray>{"/f/C.bmp", "/f/A.bmp", "/f/B.bmp"};
        QTest::newRow("quoted names with spaces")
            << "\"a b.bmp\" \"c.bmp\"" << QList<QByteArray>{"/f/a b.bmp", "/f/c.bmp"};
        QTest::newRow("an absolute name is kept")
            << "\"A.bmp\" \"/x/B.bmp\"" << QList<QByteArray>{"/f/A.bmp", "/x/B.bmp"};
        QTest::newRow("home folder") << "~/A.bmp" << QList<QByteArray>{home + "/A.bmp"};
        QTest::newRow("subfolder") << "sub/A.bmp" << QList<QByteArray>{"/f/sub/A.bmp"};
        QTest::newRow("unclosed quote") << "\"A.bmp" << QList<QByteArray>{"/f/A.bmp"};
        QTest::newRow("empty quotes are dropped") << "\"\" \"A.bmp\"" << QList<QByteArray>{"/f/A.bmp"};
        QTest::newRow("non-ASCII becomes UTF-8")
            << "caf\u00e9.bmp" << QList<QByteArray>{"/f/caf\xc3\xa9.bmp"};
        QTest::newRow("nothing typed") << "" << QList<QByteArray>{};
    }

    void typedNamesBecomeFullPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QList<QByteArray>, expected);
        const std::vector<QByteArray> paths = flimbrel::typedFilePaths(typed, "/f");
        QCOMPARE(QList<QByteArray>(paths.begin(), paths.end()), expected);
    }

    void pathsAreWorkedOutOnTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("cleaned");
        QTest::addColumn<QByteArray>("parent");
        QTest::newRow("plain") << QByteArray("/a/b") << QByteArray("/a/b") << QByteArray("/a");
        QTest::newRow("trailing slash") << QByteArray("/a/b/") << QByteArray("/a/b") << QByteArray("/a");
        QTest::newRow("dots") << QByteArray("/a/./b/../c") << QByteArray("/a/c") << QByteArray("/a");
        QTest::newRow("above the root") << QByteArray("/..") << QByteArray("/") << QByteArray("/");
        QTest::newRow("repeated slashes") << QByteArray("//a///b") << QByteArray("/a/b") << QByteArray("/a");
        QTest::newRow("not UTF-8") << QByteArray("/\xff/\xfe/..") << QByteArray("/\xff") << QByteArray("/");
    }

    void pathsAreWorkedOutOnTheirBytes()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, cleaned);
        QFETCH(QByteArray, parent);
        QCOMPARE(flimbrel::cleanedPath(path), cleaned);
        QCOMPARE(flimbrel::parentFolder(path), parent);
    }

    void namesSortNaturallyWithoutCase_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("numbers by value") << "frame 9.bmp"
                                          << "frame 10.bmp";
        QTest::newRow("case does not count") << "a.bmp"
                                             << "B.bmp";
        QTest::newRow("case does not count, other way") << "A.bmp"
                                                        << "b.bmp";
        QTest::newRow("leading zeros") << "x007"
                                       << "x10";
        QTest::newRow("numbers longer than any integer") << "n99999999999999999999999"
                                                         << "n100000000000000000000000";
        QTest::newRow("a number where a letter was") << "a1"
                                                     << "ab";
        QTest::newRow("accented letters fold") << "\u00c9cran 2"
                                               << "\u00e9cran 10";
    }

    void namesSortNaturallyWithoutCase()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(flimbrel::naturalSortKey(first) < flimbrel::naturalSortKey(second));
        QVERIFY(!(flimbrel::naturalSortKey(second) < flimbrel::naturalSortKey(first)));
    }

    void typedWildcardsBecomeAFolderAndPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("isFilter");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("a plain name is none") << "A.bmp" << false << QByteArray() << QStringList{};
        QTest::newRow("star") << "*.bmp" << true << QByteArray("/f") << QStringList{"*.bmp"};
        QTest::newRow("question mark") << "?.bmp" << true << QByteArray("/f") << QStringList{"?.bmp"};
        QTest::newRow("several, spaces around")
            << " a* ; e*" << true << QByteArray("/f") << QStringList{"a*", "e*"};
        QTest::newRow("quoted") << "\"*.txt\"" << true << QByteArray("/f") << QStringList{"*.txt"};
        QTest::newRow("in a subfolder")
            << "other/?.bmp" << true << QByteArray("/f/other") << QStringList{"?.bmp"};
        QTest::newRow("absolute") << "/x/*.bmp" << true << QByteArray("/x") << QStringList{"*.bmp"};
        QTest::newRow("only separators") << ";;" << false << QByteArray() << QStringList{};
    }

    void typedWildcardsBecomeAFolderAndPatterns()
    {
        QFETCH(QString, typed);
        QFETCH(bool, isFilter);
        QFETCH(QByteArray, folder);
        QFETCH(QStringList, patterns);
        const auto filter = flimbrel::wildcardFilter(typed, "/f");
        QCOMPARE(filter.has_value(), isFilter);
        if (filter) {
            QCOMPARE(filter->folder, folder);
            QCOMPARE(filter->patterns, patterns);
        }
    }

    void wildcardsMatchNamesWithoutCase_data()
    {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("suffix") << QStringList{"*.bmp"} << QByteArray("a.bmp") << true;
        QTest::newRow("suffix, other case") << QStringList{"*.bmp"} << QByteArray("A.BMP") << true;
        QTest::newRow("suffix, not at the end") << QStringList{"*.bmp"} << QByteArray("a.bmp.txt") << false;
        QTest::newRow("suffix of a name not UTF-8") << QStringList{"*.bmp"} << QByteArray("\xff.bmp") << true;
        QTest::newRow("one character") << QStringList{"?.bmp"} << QByteArray("ab.bmp") << false;
        QTest::newRow("prefix") << QStringList{"n*"} << QByteArray("Notes.bmp") << true;
        QTest::newRow("any of several") << QStringList{"a*", "e*"} << QByteArray("empty.bmp") << true;
    }

    void wildcardsMatchNamesWithoutCase()
    {
        QFETCH(QStringList, patterns);
        QFETCH(QByteArray, name);
        QFETCH(bool, matches);
        QCOMPARE(flimbrel::NameFilter(patterns).matches(name), matches);
    }

    void mountedDrivesAreTheUsersOwn()
    {
        const QByteArray mountInfo =
            "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
            "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            "28 27 8:2 / /boot rw - ext4 /dev/sda2 rw\n"
            "30 27 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
            "31 27 8:17 / /media/me/USB\\040STICK rw shared:5 - vfat /dev/sdb1 rw\n"
            "32 27 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
            "33 27 0:50 / /mnt/share rw - nfs server:/export rw\n"
            "34 27 8:49 / /run/media/me/disk rw - ext4 /dev/sdd1 rw\n"
            "broken line\n";
        QStringList found;
        for (const flimbrel::FoundPlace& drive : flimbrel::mountedDrives(mountInfo)) {
            QVERIFY(drive.isDrive);
            found << QString::fromUtf8(drive.folder) + " = " + drive.caption;
        }
        QCOMPARE(found, QStringList({"/media/me/USB STICK = USB STICK", "/mnt/backup = backup",
                                     "/run/media/me/disk = disk"}));
    }

    void gtkBookmarksAreReadByTheirBytes()
    {
        const QByteArray bookmarks =
            "file:///home/me/Pictures\n"
            "file:///home/me/My%20Frames Frames to play\n"
            "file:///home/me/caf%E9/\n"
            "sftp://server/folder Remote\n"
            "\n";
        QStringList found;
        std::vector<QByteArray> folders;
        for (const flimbrel::FoundPlace& place : flimbrel::gtkBookmarks(bookmarks)) {
            QVERIFY(!place.isDrive);
            found << place.caption;
            folders.push_back(place.folder);
        }
        QCOMPARE(found, QStringList({"Pictures", "Frames to play", QString::fromUtf8("caf\xe9")}));
        QCOMPARE(folders,
                 std::vector<QByteArray>({"/home/me/Pictures", "/home/me/My Frames", "/home/me/caf\xe9"}));
    }

    void xdgUserFoldersGiveDesktopThenPictures()
    {
        const QByteArray userDirs =
            "# written by xdg-user-dirs-update\n"
            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
            "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
            "  XDG_DESKTOP_DIR=\"/data/Schreibtisch/\"\n"
            "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
        QStringList found;
        for (const flimbrel::FoundPlace& place : flimbrel::xdgUserFolders(userDirs, "/home/me")) {
            QVERIFY(!place.isDrive);
            found << QString::fromUtf8(place.folder) + " = " + place.caption;
        }
        QCOMPARE(found, QStringList({"/data/Schreibtisch = Schreibtisch", "/home/me/Bilder = Bilder"}));
        // Set to the home folder, a user folder is switched off; unquoted, it is no setting.
        QCOMPARE(
            flimbrel::xdgUserFolders("XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_PICTURES_DIR=$HOME/P\n", "/home/me")
                .size(),
            size_t{0});
    }

    void theFilterEntryGivesItsPatterns()
    {
        const flimbrel::NameFilter filter = flimbrel::NameFilter::ofFilterEntry("Tessark Bitmaps (*.bmp)");
        QVERIFY(filter.matches("frame.BMP"));
        QVERIFY(!filter.matches("frame.png"));
    }
};

QTEST_GUILESS_MAIN(DialogFunctionsTest)
#include "dialog_functions_test.moc"
