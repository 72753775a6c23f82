#include "ui/dialogs/natural_order.h"

#include <algorithm>
#include <numeric>

namespace flimbrel {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

QString naturalSortKey(const QString& name)
{
    const QString folded = name.toCaseFolded();
    QString key;
    key.reserve(folded.size() + 8);
    for (qsizetype i = 0; i < folded.size();) {
        if (!isDigit(folded[i])) {
            key += folded[i++];
            continue;
        }
        qsizetype end = i;
        while (end < folded.size() && isDigit(folded[end])) {
            ++end;
        }
        qsizetype first = i;
        while (first + 1 < end && folded[first] == QLatin1Char('0')) {
            ++first;  // leading zeros do not make a number larger
        }
        // A number sorts where a digit would, then by its length, then by its digits: so a
        // longer number is a larger one, and plain comparison does the rest.
        key += QLatin1Char('0');
        key += QChar(static_cast<char16_t>(end - first));
        key += QStringView(folded).mid(first, end - first);
        i = end;
    }
    return key;
}

void sortFoldersFirstNaturally(std::vector<FolderEntry>& entries)
{
    std::vector<QString> keys;
    keys.reserve(entries.size());
    for (const FolderEntry& entry : entries) {
        keys.push_back(naturalSortKey(QString::fromUtf8(entry.name)));
    }
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const FolderEntry& left = entries[a];
        const FolderEntry& right = entries[b];
        if (left.isFolder != right.isFolder) {
            return left.isFolder;
        }
        const int byKey = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
        if (byKey != 0) {
            return byKey < 0;
        }
        return left.name < right.name;
    });
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::size_t index : order) {
        sorted.push_back(std::move(entries[index]));
    }
    entries = std::move(sorted);
}

}  // namespace flimbrel
