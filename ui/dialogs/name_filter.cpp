/*
 * Sorts wildcard patterns into byte suffixes and regular expressions once, at construction, so
 * that matching a name tries the cheap suffixes first and decodes the name only if expressions
 * remain.
 */
#include "ui/dialogs/name_filter.h"

namespace flimbrel {

namespace {

bool isPlainSuffix(const QString& pattern)
{
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3) {
        return false;
    }
    for (const QChar c : QStringView(pattern).mid(1)) {
        // Non-ASCII suffixes go to the expressions: their Latin-1 bytes would not equal the UTF-8
        // bytes of a name.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c.unicode() > 0x7f) {
            return false;
        }
    }
    return true;
}

}  // namespace

NameFilter::NameFilter(const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (isPlainSuffix(pattern)) {
            // The dot stays: "*.BMP" is kept as ".bmp", so "xbmp" does not match.
            suffixes_.push_back(pattern.mid(1).toLatin1().toLower());
        } else {
            expressions_.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
        }
    }
}

NameFilter NameFilter::ofFilterEntry(const QString& entry)
{
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
    // Without a closed pair of parentheses the whole entry is read as patterns.
    const QString inside = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
    return NameFilter(inside.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

bool NameFilter::matches(const QByteArray& name) const
{
    for (const QByteArray& suffix : suffixes_) {
        // The length check keeps the pointer below from starting before the name.
        if (name.size() >= suffix.size() &&
            qstrnicmp(name.constData() + name.size() - suffix.size(), suffix.constData(),
                      static_cast<std::size_t>(suffix.size())) == 0) {
            return true;
        }
    }
    // With no patterns at all, nothing matches.
    if (expressions_.empty()) {
        return false;
    }
    const QString shown = QString::fromUtf8(name);
    for (const QRegularExpression& expression : expressions_) {
        if (expression.match(shown).hasMatch()) {
            return true;
        }
    }
    return false;
}

}  // namespace flimbrel
