#include "platform/ado/Connection.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FileLock.h"
#include "platform/ado/PlainTable.h"
#include "platform/ado/SafeFile.h"
#include "platform/ado/SqlCipher.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bitset>
#include <optional>

namespace ado {

namespace {

// Every cipher page size this layer writes is a multiple of the legacy one.
constexpr qint64 kCipherPageSize = detail::kLegacyPageSize;
const QByteArray kPlainHeader("SQLite format 3\0", 16);

[[noreturn]] void unrecognised(const QString& path)
{
    raiseProvider(errProviderUnspecified,
                  QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

// An encrypted page is indistinguishable from random bytes; text or other formats use far
// fewer distinct byte values. Random 1024 bytes show about 250 of the 256.
bool looksEncrypted(const QByteArray& page)
{
    std::bitset<256> seen;
    for (char c : page) {
        seen.set(static_cast<unsigned char>(c));
    }
    return seen.count() >= 160;
}

[[noreturn]] void refuse(detail::Database& db, const QString& path, const QString& why)
{
    db.close();
    raiseProvider(errProviderUnspecified,
                  QStringLiteral("The data file '%1' cannot be used: %2").arg(path, why));
}

// The program's own data files hold one table of text fields and nothing else. Anything more is
// work the engine would do beside every edit (a trigger, an index's expression, a view or a
// virtual table in the table's place), or a column that would take an edit to another row or
// change what was typed (the row id under another name, a numeric type): such a file is
// refused before any of it can run, and is left as it was. The engine builds the table from
// the schema row's SQL text, while the compaction's export copies the row by its type, name and
// root page: every one of those fields must agree with the text, or the file would be read one
// way and copied another.
void requireOwnShape(detail::Database& db, const QString& path)
{
    std::optional<detail::PlainTable> table;
    {
        detail::Statement schema(
            db, QStringLiteral("SELECT type, name, tbl_name, typeof(rootpage), rootpage, sql "
                               "FROM sqlite_master LIMIT 2"));
        int rows = 0;
        while (schema.step()) {
            ++rows;
            table = detail::parsePlainTable(schema.columnText(5));
            const bool agrees = table && schema.columnText(0) == u"table"
                && detail::sameName(schema.columnText(1), table->name)
                && detail::sameName(schema.columnText(2), table->name)
                && schema.columnText(3) == u"integer" && schema.columnInt64(4) >= 2;
            if (!agrees) {
                table.reset();
            }
        }
        if (!schema.status().ok() || rows != 1) {
            table.reset();
        }
    }
    // The engine's word on it too: an ordinary table whose "rowid" is the row id.
    if (!table || std::any_of(table->columns.begin(), table->columns.end(), detail::namesTheRowId)
        || !db.isRowidTable(table->name)) {
        refuse(db, path, QStringLiteral("it may hold one table of text fields and nothing else."));
    }
}

// A damaged page (a free page still holding accounts, two accounts under one row id) would take
// the next edit to other accounts: the engine checks every page before the file is used.
void requireSoundPages(detail::Database& db, const QString& path)
{
    if (!db.quickCheck().ok()) {
        refuse(db, path, QStringLiteral("it is damaged."));
    }
}

} // namespace

void requireDataFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        raiseProvider(errProviderUnspecified,
                      QStringLiteral("Could not find file '%1'.").arg(path));
    }
}

void openDataFile(detail::Database& db, const QString& path, const QString& password,
                  DataFileOpen how)
{
    requireDataFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        raiseProvider(errProviderUnspecified,
                      QStringLiteral("The Microsoft Jet database engine cannot open the file "
                                     "'%1'.  It is already opened exclusively by another user, "
                                     "or you need permission to view its data.")
                          .arg(path));
    }
    const qint64 size = file.size();
    const QByteArray head = file.read(kCipherPageSize);
    file.close();
    if (size == 0) {
        unrecognised(path);
    }

    const bool plaintext = head.startsWith(kPlainHeader);
    if (plaintext) {
        if (how == DataFileOpen::EncryptedOnly) {
            raiseProvider(errProviderUnspecified,
                          QStringLiteral("The file '%1' is not encrypted.").arg(path));
        }
        const auto hi = static_cast<unsigned char>(head.size() > 17 ? head[16] : 0);
        const auto lo = static_cast<unsigned char>(head.size() > 17 ? head[17] : 0);
        qint64 pageSize = (hi << 8) | lo;
        if (pageSize == 1) {
            pageSize = 65536;
        }
        if (pageSize < 512 || size % pageSize != 0) {
            unrecognised(path);
        }
    } else {
        if (size % kCipherPageSize != 0 || !looksEncrypted(head)) {
            unrecognised(path);
        }
        if (password.isEmpty()) {
            // No key would read the file as plaintext, which it is not.
            raiseProvider(errWrongPassword, adoErrorText(errWrongPassword));
        }
    }

    // A plaintext file (the template) needs no key, whatever password was given.
    const detail::Status s = db.open(path, plaintext ? QByteArray() : password.toUtf8(),
                                     how == DataFileOpen::ReadOnly);
    if (!plaintext && s.code == detail::kSqliteNotADb) {
        raiseProvider(errWrongPassword, adoErrorText(errWrongPassword));
    }
    // A commit cut short is rolled back by the engine at the first read, which writes the file.
    if (s.code == detail::kSqliteReadOnly) {
        refuse(db, path,
               QStringLiteral("it needs write permission to finish an interrupted save."));
    }
    if (s.code == detail::kUnusableJournal) {
        refuse(db, path,
               QStringLiteral("the journal an interrupted save left beside it cannot be read."));
    }
    if (!s.ok()) {
        unrecognised(path);
    }
    requireOwnShape(db, path);
    requireSoundPages(db, path);
}

AccountsRead readAccounts(detail::Database& db)
{
    // The file passed requireOwnShape: its one schema row names its one table.
    QString table;
    {
        detail::Statement name(db, QStringLiteral("SELECT name FROM sqlite_master"));
        if (name.step()) {
            table = name.columnText(0);
        }
    }
    AccountsRead read;
    const detail::Status s = db.readRows(table, read.count, read.digest);
    if (!s.ok()) {
        raiseProvider(errProviderUnspecified, s.message);
    }
    return read;
}

Connection::Connection() : m_db(std::make_unique<detail::Database>()) {}

Connection::~Connection()
{
    m_db->close(); // before the lock goes
}

void Connection::Open(const QString& connectionString)
{
    if (m_db->isOpen()) {
        raiseAdo(errIllegalOperation, kSourceConnection);
    }
    ado::ConnectionString props = ado::ConnectionString::parse(connectionString);
    props.requireJetProvider();
    const QString path = props.dataSource();
    requireDataFile(path);
    auto lock = FileLock::acquire(path);
    // A file its owner made read-only is opened so: no edit can change it.
    openDataFile(*m_db, path, props.password(),
                 isWritableFile(path) ? DataFileOpen::ReadWrite : DataFileOpen::ReadOnly);
    m_lock = std::move(lock);
    m_text = connectionString;
    m_props = props;
}

void Connection::Close()
{
    if (!m_db->isOpen()) {
        raiseAdo(errObjectClosed, kSourceConnection);
    }
    m_db->close();
    m_lock.reset();
}

bool Connection::isReadOnly() const
{
    return m_db->isReadOnly();
}

int Connection::State() const
{
    return m_db->isOpen() ? adStateOpen : adStateClosed;
}

QString Connection::ConnectionString() const
{
    return m_text;
}

const ado::ConnectionString& Connection::properties() const
{
    return m_props;
}

QString Connection::dataSource() const
{
    return m_props.dataSource();
}

detail::Database& Connection::database()
{
    return *m_db;
}

} // namespace ado
