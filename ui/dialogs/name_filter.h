#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace flimbrel {

// Which file names the open dialog lists: those matching any of a few wildcard patterns
// ("*.bmp", "a*", "?.bmp"), case not counting. Folders are shown whatever the patterns.
class NameFilter {
public:
    explicit NameFilter(const QStringList& patterns);
    // The patterns of a filter entry as the user reads it: "Tessark Bitmaps (*.bmp)".
    static NameFilter ofFilterEntry(const QString& entry);

    bool matches(const QByteArray& name) const;

private:
    // "*.ext" is by far the common case: compared by its bytes, without a regular expression.
    std::vector<QByteArray> suffixes_;
    std::vector<QRegularExpression> expressions_;
};

}  // namespace flimbrel
