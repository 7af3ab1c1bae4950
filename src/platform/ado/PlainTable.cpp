#include "platform/ado/PlainTable.h"

#include <algorithm>

namespace ado::detail {

namespace {

// A cursor over the text that reads the few tokens the definition may hold. Whatever else the
// engine's tokenizer knows (comments, other quotes, non-ASCII names) is not read, so a text
// holding it is refused.
class Reader
{
public:
    explicit Reader(const QString& text) : m_text(text) {}

    bool atEnd()
    {
        skipBlanks();
        return m_at == m_text.size();
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    /// A name, bare or in double quotes (a doubled quote stands for one); empty when none.
    QString name()
    {
        skipBlanks();
        if (take(u'"')) {
            QString out;
            while (m_at < m_text.size()) {
                const QChar c = m_text[m_at++];
                if (c != u'"') {
                    out += c;
                } else if (m_at < m_text.size() && m_text[m_at] == u'"') {
                    out += c;
                    ++m_at;
                } else {
                    return out;
                }
            }
            return {}; // no closing quote
        }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isNameChar(m_text[m_at])
               && !(m_at == start && m_text[m_at].isDigit())) {
            ++m_at;
        }
        return m_text.mid(start, m_at - start);
    }

    /// The bare word `word` (any letter case), ending where a name would end.
    bool word(QLatin1StringView word)
    {
        skipBlanks();
        const qsizetype end = m_at + word.size();
        if (m_text.mid(m_at, word.size()).compare(word, Qt::CaseInsensitive) != 0
            || (end < m_text.size() && isNameChar(m_text[end]))) {
            return false;
        }
        m_at = end;
        return true;
    }

private:
    static bool isNameChar(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_';
    }

    void skipBlanks()
    {
        // The engine's own blanks: space, tab, line feed, form feed and carriage return.
        while (m_at < m_text.size()
               && QStringView(u" \t\n\f\r").contains(m_text[m_at])) {
            ++m_at;
        }
    }

    const QString& m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<PlainTable> parsePlainTable(const QString& sql)
{
    Reader r(sql);
    PlainTable table;
    if (!r.word(QLatin1StringView("CREATE")) || !r.word(QLatin1StringView("TABLE"))) {
        return std::nullopt;
    }
    table.name = r.name();
    if (table.name.isEmpty() || !r.take(u'(')) {
        return std::nullopt;
    }
    do {
        const QString column = r.name();
        if (column.isEmpty()) {
            return std::nullopt;
        }
        r.word(QLatin1StringView("TEXT"));
        table.columns << column;
    } while (r.take(u','));
    if (!r.take(u')') || !r.atEnd()) {
        return std::nullopt;
    }
    return table;
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool sameName(const QString& a, const QString& b)
{
    const auto folded = [](QChar c) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [&](QChar x, QChar y) { return folded(x) == folded(y); });
}

bool namesTheRowId(const QString& column)
{
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        if (sameName(column, QString::fromLatin1(alias))) {
            return true;
        }
    }
    return false;
}

} // namespace ado::detail
