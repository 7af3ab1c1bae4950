// Reads the definition of a data file's one table from the SQL text the engine builds it from.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ado::detail {

/// A table of plain text columns: its name and its column names, in order.
struct PlainTable
{
    QString name;
    QStringList columns;
};

/// The table that `sql` defines when the text is exactly "CREATE TABLE name (column [TEXT],
/// ...)": names bare (ASCII letters, digits and "_") or in double quotes, blanks anywhere
/// between, nothing after the closing parenthesis. Any other text (a virtual or temporary
/// table, a view, index or trigger, a column type other than TEXT, a constraint, a default, a
/// comment, WITHOUT ROWID) gives nothing: such a text asks the engine for more than a table of
/// text fields.
std::optional<PlainTable> parsePlainTable(const QString& sql);

/// The name in double quotes, a quote in it doubled: taken by the engine as that name.
QString quoteIdentifier(const QString& name);

/// True when the engine takes both names for one: ASCII letters in either case, anything else
/// exactly.
bool sameName(const QString& a, const QString& b);

/// True for a column name that the engine reads as the row id when a table has no column of
/// that name ("rowid", "_rowid_", "oid" in any letter case).
bool namesTheRowId(const QString& column);

} // namespace ado::detail
