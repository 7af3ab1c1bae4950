#include "DataFileFixture.h"
#include "TestMain.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Compact.h"
#include "platform/ado/Connection.h"
#include "platform/ado/PlainTable.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SafeFile.h"
#include "platform/ado/SqlCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Child mode: "--edit-child <file>" saves an edit of the first account's address and prints
// the number of the error that stopped it (0 for none) and whether the open or the edit failed.
const testenv::ChildMode editChild("--edit-child", [] {
    long number = 0;
    const char* stage = "open";
    try {
        auto conn = std::make_shared<ado::Connection>();
        conn->Open(testdata::connectString(QCoreApplication::arguments().constLast(), u"aR7305"_qs));
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from tblAccount"), conn);
        stage = "edit";
        rs.Fields(u"URL"_qs).setValue(u"edited"_qs);
        rs.Update();
    } catch (const vb::Error& e) {
        number = e.number;
    }
    std::printf("%ld %s\n", number, stage);
    return 0;
});

// Child mode: "--cut-short-child <file> <password>" rewrites every account and deletes most,
// through a cache too small to hold the changes, and ends without committing: the changed
// pages are in the file and the journal of the old ones beside it.
const testenv::ChildMode cutShortChild("--cut-short-child", [] {
    const QStringList args = QCoreApplication::arguments();
    ado::detail::Database db;
    if (db.open(args.at(args.size() - 2), args.constLast().toUtf8()).ok()
        && db.exec(u"PRAGMA cache_size = 1; BEGIN; UPDATE tblAccount SET URL = URL || "
                   "hex(randomblob(300)); DELETE FROM tblAccount WHERE rowid > 10"_qs)
               .ok()) {
        std::_Exit(0);
    }
    return 1;
});

// Child mode: "--count-child <file> <password>" opens the file and prints the error number, the
// accounts and the cipher page size it was read at, and on a second line the error.
const testenv::ChildMode countChild("--count-child", [] {
    const QStringList args = QCoreApplication::arguments();
    try {
        auto conn = std::make_shared<ado::Connection>();
        conn->Open(testdata::connectString(args.at(args.size() - 2), args.constLast()));
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from tblAccount"), conn);
        std::printf("0 %ld %d\n", rs.RecordCount(), conn->database().cipherPageSize());
    } catch (const vb::Error& e) {
        std::printf("%ld\n%s\n", e.number, qPrintable(e.description));
    }
    return 0;
});

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static vb::Error errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const vb::Error& e) {
            return e;
        }
        return {};
    }

    static QString compactDest(const QString& file, const QString& password)
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
            + QStringLiteral(";Jet OLEDB:Engine Type=5;Jet OLEDB:Encrypt Database=True;"
                             "Jet OLEDB:Database Password=")
            + password;
    }

    static QString compactSource(const QString& file, const QString& password)
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Locking Mode=0;"
                              "User ID=\"Admin\";Jet OLEDB:Database Password=")
            + password + QStringLiteral(";Data Source=") + file;
    }

    static long rowsIn(const QString& file, const QString& password)
    {
        auto conn = std::make_shared<ado::Connection>();
        conn->Open(testdata::connectString(file, password));
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from tblAccount"), conn);
        return rs.RecordCount();
    }

private slots:
    // Guards against misreading the properties, quoted values or a ";" typed in the password.
    void parsesTheConnectionString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("working string") << testdata::connectString(u"/d/a.pnv"_qs, u"pwR7305"_qs)
                                        << "/d/a.pnv" << "pwR7305" << 5 << false;
        QTest::newRow("quoted password keeps its semicolon")
            << testdata::connectString(u"/d/a;b.pnv"_qs, u";ab;cdR7305"_qs) << "/d/a;b.pnv"
            << ";ab;cdR7305" << 5 << false;
        QTest::newRow("doubled quote inside a quoted value")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=\"a\"\"b;\";"
               "Data Source=q"
            << "q" << "a\"b;" << 0 << false;
        QTest::newRow("compaction destination, password last")
            << compactDest(u"/t/x.pnv"_qs, u"p=q"_qs) << "/t/x.pnv" << "p=q" << 5 << true;
        QTest::newRow("compaction source, quoted user")
            << compactSource(u"/d/a.pnv"_qs, u"pw"_qs) << "/d/a.pnv" << "pw" << 0 << false;
        QTest::newRow("two double quotes are empty")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=\"\";Data Source=f"
            << "f" << "" << 0 << false;
        QTest::newRow("names ignore case")
            << "provider=Microsoft.Jet.OLEDB.4.0;DATA SOURCE=g;jet oledb:encrypt database=true"
            << "g" << "" << 0 << true;
    }
    void parsesTheConnectionString()
    {
        QFETCH(QString, text);
        QFETCH(QString, source);
        QFETCH(QString, password);
        QFETCH(int, engine);
        QFETCH(bool, encrypt);
        const auto cs = ado::ConnectionString::parse(text);
        QCOMPARE(cs.dataSource(), source);
        QCOMPARE(cs.password(), password);
        QCOMPARE(cs.engineType(), engine);
        QCOMPARE(cs.encryptDatabase(), encrypt);
        QCOMPARE(cs.value(u"user id"_qs), text.contains(u"User ID"_qs) ? u"Admin"_qs : QString());
    }

    // Guards against opening a file through a provider the layer does not stand in for.
    void rejectsAnotherProvider()
    {
        const QString file = path(u"prov.pnv"_qs);
        testdata::copyTemplate(file);
        QString text = testdata::connectString(file, u"x"_qs);
        text.replace(u"Microsoft.Jet.OLEDB.4.0"_qs, u"SQLOLEDB"_qs);
        ado::Connection conn;
        QCOMPARE(errorOf([&] { conn.Open(text); }).number, ado::errProviderNotFound);
        QCOMPARE(conn.State(), ado::adStateClosed);
    }

    // Guards against bad files passing for a wrong password (or crashing the engine).
    void badFilesRaiseTheProviderErrorNamingTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << "missing.pnv" << QByteArray();
        QTest::newRow("zero length") << "empty.pnv" << QByteArray("");
        QTest::newRow("text file") << "notes.pnv" << QByteArray("Just some notes.\n").repeated(128);
        QTest::newRow("odd size") << "odd.pnv" << QByteArray(1500, '\x5a');
    }
    void badFilesRaiseTheProviderErrorNamingTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString file = path(name);
        if (!content.isNull()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ado::Connection conn;
        const vb::Error e = errorOf([&] { conn.Open(testdata::connectString(file, u"pw"_qs)); });
        QCOMPARE(e.number, ado::errProviderUnspecified);
        QVERIFY2(e.description.contains(file), qPrintable(e.description));
        QCOMPARE(e.source, ado::kSourceJet);
    }

    // Guards against a crafted plaintext file hanging the reader, or taking an edit to no row,
    // to several, to work of the file's own, or to a row that does not keep what was typed.
    void craftedFilesFailAndStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("source");
        const QString damaged = QStringLiteral(PINVARA_TEST_DATA "/damaged/");
        QTest::newRow("tblAccount a view without end") << damaged + "datafile-recursive-view.pnv";
        QTest::newRow("a column of its own named rowid") << damaged + "datafile-rowid-column.pnv";
        QTest::newRow("rowid in a composite key") << damaged + "datafile-rowid-in-composite-key.pnv";
        QTest::newRow("rowid INTEGER PRIMARY KEY DESC")
            << damaged + "datafile-rowid-integer-key-desc.pnv";
        QTest::newRow("a trigger deleting the others")
            << damaged + "datafile-trigger-deletes-others.pnv";
        QTest::newRow("a trigger over a view without end")
            << damaged + "datafile-trigger-recursive-view.pnv";
        QTest::newRow("a trigger filed as a table")
            << damaged + "datafile-trigger-filed-as-table.pnv";
        QTest::newRow("the PIN is the row id") << damaged + "datafile-rowid-alias-key1.pnv";
        QTest::newRow("a full-text table whose content lies elsewhere")
            << damaged + "datafile-fts-external-content.pnv";
        QTest::newRow("the PIN a number") << damaged + "datafile-integer-key1.pnv";
        // The other damaged pages are tried through the window and its close.
        QTest::newRow("a cell pointer of page 1 out of range")
            << damaged + "datafile-page1-cell-pointer.pnv";
        // Made here from a sound file.
        QTest::newRow("an update trigger without end")
            << u"CREATE VIEW c AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
               "SELECT x FROM c; CREATE TRIGGER t AFTER UPDATE ON tblAccount BEGIN "
               "SELECT max(x) FROM c; END"_qs;
        QTest::newRow("the table's schema row names another table")
            << u"PRAGMA writable_schema = ON; UPDATE sqlite_master SET tbl_name = 'other'"_qs;
        QTest::newRow("a column of its own named OiD")
            << u"ALTER TABLE tblAccount ADD COLUMN \"OiD\" TEXT"_qs;
        // Its expression takes time of high degree on one value, inside one call of like().
        QTest::newRow("an index of the file's own")
            << u"CREATE INDEX slow ON tblAccount (Account LIKE '%a%a%a%a%a%a%a%a%a%a%b')"_qs;
    }
    void craftedFilesFailAndStayAsTheyAre()
    {
        QFETCH(QString, source);
        const QString file = path(u"crafted.pnv"_qs);
        QFile::remove(file);
        if (!source.startsWith(u'/')) {
            testdata::writePlainFile(file, {u"a|b"_qs});
            ado::detail::Database db;
            QVERIFY(db.open(file, {}).ok());
            QVERIFY(db.exec(source).ok());
        } else {
            QVERIFY(QFile::copy(source, file));
        }
        const QByteArray before = testdata::fileBytes(file);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {u"--edit-child"_qs, file});
        const bool ended = child.waitForFinished(30000);
        child.kill();
        child.waitForFinished();
        QVERIFY(ended);
        // Refused at the open: an edit never starts.
        QCOMPARE(child.readAllStandardOutput().trimmed(),
                 QByteArray::number(ado::errProviderUnspecified) + " open");
        QCOMPARE(testdata::fileBytes(file), before);
    }

    // Guards against reading a table definition that asks the engine for more than text fields
    // (a type, constraint, default, comment or other kind of table) as a plain one.
    void onlyAPlainTableDefinitionIsRead_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        const QStringList none;
        QTest::newRow("the template's")
            << u"CREATE TABLE tblAccount (\"Account\" TEXT, \"URL\" TEXT)"_qs
            << QStringList{u"Account"_qs, u"URL"_qs};
        QTest::newRow("bare, quoted, untyped")
            << u"create table t(a,\"b\"\"c\"\ttext ,\nc TEXT)"_qs
            << QStringList{u"a"_qs, u"b\"c"_qs, u"c"_qs};
        QTest::newRow("virtual") << u"CREATE VIRTUAL TABLE t USING fts4(a)"_qs << none;
        QTest::newRow("temporary") << u"CREATE TEMP TABLE t (a TEXT)"_qs << none;
        QTest::newRow("without row ids") << u"CREATE TABLE t (a TEXT) WITHOUT ROWID"_qs << none;
        QTest::newRow("numeric") << u"CREATE TABLE t (a INTEGER)"_qs << none;
        QTest::newRow("check") << u"CREATE TABLE t (a TEXT CHECK (a LIKE '%x%'))"_qs << none;
        QTest::newRow("default") << u"CREATE TABLE t (a TEXT DEFAULT 'x')"_qs << none;
        QTest::newRow("table constraint") << u"CREATE TABLE t (a TEXT, PRIMARY KEY (a))"_qs << none;
        QTest::newRow("comment") << u"CREATE TABLE t (a TEXT /* x */)"_qs << none;
        QTest::newRow("a second statement")
            << u"CREATE TABLE t (a TEXT); CREATE TRIGGER x AFTER UPDATE ON t BEGIN SELECT 1; END"_qs
            << none;
        QTest::newRow("unclosed quote") << u"CREATE TABLE t (\"a TEXT)"_qs << none;
    }
    void onlyAPlainTableDefinitionIsRead()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        const auto table = ado::detail::parsePlainTable(sql);
        QCOMPARE(table.has_value(), !columns.isEmpty());
        if (table) {
            QCOMPARE(table->columns, columns);
        }
    }

    // Guards against an encrypted file truncated mid-page being reported as a password problem.
    void truncatedEncryptedFileIsNotAPasswordProblem()
    {
        const QString file = path(u"trunc.pnv"_qs);
        testdata::writeEncryptedFile(file, {u"a|b"_qs}, u"kR7305"_qs);
        QFile f(file);
        QVERIFY(f.resize(f.size() - 100));
        ado::Connection conn;
        QCOMPARE(errorOf([&] { conn.Open(testdata::connectString(file, u"kR7305"_qs)); }).number,
                 ado::errProviderUnspecified);
    }

    // Guards against a wrong key opening the file or raising anything but the password error.
    void wrongKeyIsThePasswordError()
    {
        const QString file = path(u"keyed.pnv"_qs);
        testdata::writeEncryptedFile(file, {u"one|u1"_qs, u"two|u2"_qs}, u"rightR7305"_qs);
        ado::Connection conn;
        const vb::Error e =
            errorOf([&] { conn.Open(testdata::connectString(file, u"wrongR7305"_qs)); });
        QCOMPARE(e.number, ado::errWrongPassword);
        QCOMPARE(e.description, u"Not a valid password."_qs);
        QCOMPARE(conn.State(), ado::adStateClosed);
        QCOMPARE(rowsIn(file, u"rightR7305"_qs), 2L);
    }

    // Guards against the template needing a key (a new file is keyed only by compaction).
    void plaintextTemplateOpensUnderAnyPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << "";
        QTest::newRow("derived") << "secretR7305";
        QTest::newRow("with semicolon") << "a;bR7305";
    }
    void plaintextTemplateOpensUnderAnyPassword()
    {
        const QString file = path(u"tmpl.pnv"_qs);
        testdata::copyTemplate(file);
        QFETCH(QString, password);
        QCOMPARE(rowsIn(file, password), 0L);
    }

    // Guards against compaction leaving the file unencrypted, under the old key or missing rows.
    void compactionReKeysAndEncrypts()
    {
        const QString plain = path(u"round.pnv"_qs);
        testdata::writePlainFile(plain, {u"alpha|a.com"_qs, u"beta|b.org"_qs, u"gamma|g.net"_qs});
        const QString first = path(u"first.pnv"_qs);
        ado::CompactDatabase(compactSource(plain, u"anything"_qs), compactDest(first, u"oneR7305"_qs));
        QVERIFY(testdata::fileHeader(first) != QByteArray("SQLite format 3\0", 16));
        QCOMPARE(rowsIn(first, u"oneR7305"_qs), 3L);

        const QString second = path(u"second.pnv"_qs);
        ado::CompactDatabase(compactSource(first, u"oneR7305"_qs), compactDest(second, u"twoR7305"_qs));
        QCOMPARE(rowsIn(second, u"twoR7305"_qs), 3L);
        QCOMPARE(errorOf([&] { rowsIn(second, u"oneR7305"_qs); }).number, ado::errWrongPassword);
        QCOMPARE(QDir(m_dir.path()).entryList({u".pnvcompact*"_qs}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    // Guards against compaction overwriting a file, or leaving a target after a bad source.
    void compactionFailuresLeaveNoTarget()
    {
        const QString source = path(u"src.pnv"_qs);
        testdata::writeEncryptedFile(source, {u"x|y"_qs}, u"goodR7305"_qs);
        const QString existing = path(u"exists.pnv"_qs);
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        vb::Error e = errorOf([&] {
            ado::CompactDatabase(compactSource(source, u"goodR7305"_qs), compactDest(existing, u"n"_qs));
        });
        QCOMPARE(e.number, ado::errDatabaseExists);
        QCOMPARE(e.description, u"Database already exists."_qs);
        QCOMPARE(testdata::fileHeader(existing), QByteArray("keep me"));

        const QString target = path(u"never.pnv"_qs);
        e = errorOf([&] {
            ado::CompactDatabase(compactSource(source, u"badR7305"_qs), compactDest(target, u"n"_qs));
        });
        QCOMPARE(e.number, ado::errWrongPassword);
        QVERIFY(!QFile::exists(target));
    }

    // Guards against an empty key (a password cut at ";") writing the accounts in plaintext.
    void encryptionWithoutAKeyFails()
    {
        const QString plain = path(u"nokey.pnv"_qs);
        testdata::writePlainFile(plain, {u"a|b"_qs});
        const QString target = path(u"nokey-out.pnv"_qs);
        QCOMPARE(errorOf([&] {
                     ado::CompactDatabase(compactSource(plain, u"x"_qs), compactDest(target, {}));
                 }).number,
                 ado::errWrongPassword);
        QVERIFY(!QFile::exists(target));
    }

    // Guards against a copy replacing a data file when it is not an encrypted data file holding
    // every account of its source, the replaced file's journal left to be played into the copy,
    // or a failed replacement taking the journal the old file needs.
    void onlyACompleteEncryptedCopyReplacesADataFile_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QStringList>("copyRows");
        QTest::addColumn<bool>("installed");
        const QStringList both{u"mine|m"_qs, u"more|n"_qs};
        QTest::newRow("complete") << true << both << true;
        QTest::newRow("plaintext") << false << both << false;
        QTest::newRow("an account short") << true << QStringList{u"mine|m"_qs} << false;
        QTest::newRow("an account changed") << true << QStringList{u"mine|m"_qs, u"more|"_qs}
                                            << false;
    }
    void onlyACompleteEncryptedCopyReplacesADataFile()
    {
        QFETCH(bool, encrypted);
        QFETCH(QStringList, copyRows);
        QFETCH(bool, installed);
        const QString data = path(u"victim.pnv"_qs);
        QFile::remove(data);
        testdata::writeEncryptedFile(data, {u"mine|m"_qs, u"more|n"_qs}, u"kR7305"_qs);
        ado::detail::Database source;
        ado::openDataFile(source, data, u"kR7305"_qs);
        const ado::AccountsRead read = ado::readAccounts(source);
        source.close();
        const QString journal = data + u"-journal"_qs;
        QFile::remove(journal);
        QVERIFY(QFile::copy(QStringLiteral(PINVARA_TEST_DATA "/damaged/")
                                + u"datafile-replaced-over-interrupted.pnv-journal"_qs,
                            journal));
        const QByteArray before = testdata::fileBytes(data) + testdata::fileBytes(journal);
        const QString copy = path(u"copy.pnv"_qs);
        QFile::remove(copy);
        if (encrypted) {
            testdata::writeEncryptedFile(copy, copyRows, u"kR7305"_qs);
        } else {
            testdata::writePlainFile(copy, copyRows);
        }
        const QByteArray copied = testdata::fileBytes(copy);
        QCOMPARE(errorOf([&] { ado::installCompactedCopy(copy, data, u"kR7305"_qs, read); }).number
                     == 0,
                 installed);
        QCOMPARE(testdata::fileBytes(data) + testdata::fileBytes(journal),
                 installed ? copied : before);
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(QDir(m_dir.path()).entryList({u".pnv-*"_qs}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    // Guards against the rollback of a commit cut short running at another page size than the
    // cipher's (a heap overflow), a journal that cannot be read played back, or a read-only
    // file's interrupted save blamed on its format.
    void aCommitCutShortIsRolledBackAtItsPageSize_data()
    {
        QTest::addColumn<int>("pageSize"); // of a file made here; 0: one of an earlier version
        QTest::addColumn<QByteArray>("journalHead");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QByteArray>("opened");
        QTest::addColumn<QString>("why");
        for (const int size : {16384, 1024}) {
            QTest::addRow("%d KiB pages", size / 1024)
                << size << QByteArray() << false << "0 300 " + QByteArray::number(size) << QString();
        }
        QTest::newRow("1 KiB pages of an earlier version")
            << 0 << QByteArray() << false << QByteArray("0 200 1024") << QString();
        const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        const QByteArray error = QByteArray::number(ado::errProviderUnspecified);
        QTest::newRow("a journal of 4 KiB pages")
            << 16384 << magic + QByteArray("\0\0\0\2\0\0\0\0\0\0\0\5\0\0\2\0\0\0\x10\0", 20)
            << false << error << u"journal"_qs;
        QTest::newRow("a journal without its header")
            << 16384 << QByteArray(28, 'j') << false << error << u"journal"_qs;
        QTest::newRow("a read-only file") << 16384 << QByteArray() << true << error
                                          << u"needs write permission"_qs;
    }
    void aCommitCutShortIsRolledBackAtItsPageSize()
    {
        QFETCH(int, pageSize);
        QFETCH(QByteArray, journalHead);
        QFETCH(bool, readOnly);
        QFETCH(QByteArray, opened);
        QFETCH(QString, why);
        const QString file = path(u"cut-short.pnv"_qs);
        const QString journal = file + u"-journal"_qs;
        const QString password = u"Secret#1R7305"_qs;
        QFile::remove(file);
        QFile::remove(journal);
        if (pageSize == 0) {
            const QString damaged = QStringLiteral(PINVARA_TEST_DATA "/damaged/");
            QVERIFY(QFile::copy(damaged + u"datafile-legacy-1k-interrupted.pnv"_qs, file));
            QVERIFY(QFile::copy(damaged + u"datafile-legacy-1k-interrupted.pnv-journal"_qs,
                                journal));
        } else {
            QStringList rows;
            for (int i = 0; i < 300; ++i) {
                rows << QStringLiteral("A%1|u|i|%2").arg(i).arg(QString(500, u'p'));
            }
            const int preferred = ado::detail::preferredPageSize();
            ado::detail::setPreferredPageSize(pageSize);
            testdata::writeEncryptedFile(file, rows, password);
            ado::detail::setPreferredPageSize(preferred);
            const QByteArray written = testdata::fileBytes(file);
            QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(),
                                       {u"--cut-short-child"_qs, file, password}),
                     0);
            QVERIFY(testdata::fileBytes(file) != written);
        }
        QFile j(journal);
        QVERIFY(j.open(QIODevice::ReadWrite) && j.write(journalHead) >= 0);
        j.close();
        QVERIFY(QFile::setPermissions(file, readOnly ? QFile::ReadOwner
                                                     : QFile::ReadOwner | QFile::WriteOwner));
        const QByteArray before = testdata::fileBytes(file) + testdata::fileBytes(journal);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {u"--count-child"_qs, file, password});
        QVERIFY(child.waitForFinished(30000));
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        QCOMPARE(lines.constFirst(), opened);
        QVERIFY2(lines.value(1).contains(why.toUtf8()), lines.value(1).constData());
        // Rolled back and gone, or left as it was.
        QCOMPARE(QFile::exists(journal), !why.isEmpty());
        if (!why.isEmpty()) {
            QCOMPARE(testdata::fileBytes(file) + testdata::fileBytes(journal), before);
        }
    }

    // Guards against a file from outside read without the engine's own checks: a cell pointer
    // out of its page read past the page, a trigger of the file's own run.
    void everyConnectionChecksCellsAndRunsNoTrigger()
    {
        const QString file = path(u"checks.pnv"_qs);
        testdata::writeEncryptedFile(file, {u"a|b"_qs}, u"kR7305"_qs);
        ado::Connection conn;
        conn.Open(testdata::connectString(file, u"kR7305"_qs));
        ado::detail::Database& db = conn.database();
        QVERIFY(db.exec(u"CREATE TEMP TABLE t (a); CREATE TEMP TABLE fired (a); "
                        "CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO fired VALUES (1); "
                        "END; INSERT INTO t VALUES (1)"_qs)
                    .ok());
        for (const auto& [sql, expected] : {std::pair{u"PRAGMA cell_size_check"_qs, 1},
                                            std::pair{u"SELECT count(*) FROM fired"_qs, 0}}) {
            ado::detail::Statement st(db, sql);
            QVERIFY(st.step());
            QCOMPARE(st.columnInt64(0), expected);
        }
    }

    // Guards against the copy's folder being one that a link or another user controls.
    void aFolderThatIsALinkIsNotPrivate()
    {
        const QString real = path(u"real"_qs);
        QVERIFY(QDir().mkpath(real));
        const QString link = path(u"link"_qs);
        QVERIFY(QFile::link(real, link));
        QCOMPARE(errorOf([&] { ado::requirePrivateFolder(link); }).number, 75L);
        const QString mine = path(u"mine"_qs);
        QVERIFY(QDir().mkpath(mine));
        QVERIFY(QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                | QFile::ReadOther | QFile::ExeOther));
        ado::requirePrivateFolder(mine);
        QCOMPARE(QFileInfo(mine).permissions() & (QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
    }
};

PINVARA_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
