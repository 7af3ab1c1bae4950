/*
 * Exercises ado::Recordset against a scratch data file that init() rewrites with six accounts
 * before every test and opens through a password connect string. Each test drives sort, filter,
 * find, moves, edits, inserts, deletes or closing, then checks the view, the cursor position, the
 * edit mode and the error numbers. errorOf turns a thrown vb::Error into its number, so expected
 * failures compare as plain values. accounts() reads the whole view by index and leaves the cursor
 * alone. Several tests call open() again to see what actually reached the file rather than what
 * the recordset holds in memory.
 */
#include "DataFileFixture.h"
#include "TestMain.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlCipher.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <sqlite3.h>

// Fixture state: m_dir keeps one scratch folder for the whole run, m_file is the data file each
// test rewrites, and m_conn and m_rs are replaced together by open().
class TestRecordset : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    // Held by shared pointer because Recordset::Open takes the connection that way; init resets
    // m_rs before m_conn so the recordset is released first.
    std::shared_ptr<ado::Connection> m_conn;
    std::unique_ptr<ado::Recordset> m_rs;

    // Returns 0 when f finishes, so comparing with an expected error number fails both when
    // nothing is thrown and when another number is thrown; other exception types propagate and
    // fail the test.
    static long errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const vb::Error& e) {
            return e.number;
        }
        return 0;
    }

    // Builds a new connection and recordset, so any earlier sort, filter or pending edit is
    // dropped and the view is read afresh from the file.
    void open()
    {
        m_conn = std::make_shared<ado::Connection>();
        m_conn->Open(testdata::connectString(m_file, u"pwR7305"_qs));
        m_rs = std::make_unique<ado::Recordset>();
        m_rs->Open(u"Select * from tblAccount"_qs, m_conn);
    }

    // Reads the current row, so it raises errNoCurrentRecord at BOF or EOF, as movesStopAtTheEdges
    // checks.
    QString account() { return m_rs->Fields(u"Account"_qs).Value(); }

    // The Account column of the present view, walking it from the first row.
    QStringList accounts()
    {
        QStringList out;
        // Reading by view index instead of MoveNext keeps the cursor where the test left it.
        for (int i = 0; i < m_rs->viewCount(); ++i) {
            out << m_rs->viewValue(i, m_rs->fieldIndex(u"Account"_qs));
        }
        return out;
    }

private slots:
    // Releases the previous recordset, then its connection, before the file is overwritten; the
    // six rows give the source order 1 beta, 2 Alpha, 3 mike, 4 alpha, 5 Äpfel, 6 delta that the
    // position checks below rely on.
    void init()
    {
        m_rs.reset();
        m_conn.reset();
        m_file = m_dir.filePath(u"rs.pnv"_qs);
        testdata::writePlainFile(m_file, {u"beta|b.org"_qs, u"Alpha|a.com|first"_qs,
                                          u"mike|m.net"_qs, u"alpha|z.org|second"_qs,
                                          u"Äpfel|obst.de"_qs, u"delta|d.com"_qs});
        open();
    }

    // Guards against a wrong order, unstable ties, case-sensitive order or a changed Sort text.
    void sortOrdersTheView_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("expected");
        // An empty Sort leaves rows in source order.
        QTest::newRow("none") << "" << QStringList{"beta", "Alpha", "mike", "alpha", "Äpfel", "delta"};
        // Case folding ties Alpha with alpha, and Alpha stays first because it comes first in the
        // source; Äpfel sorts last because its folded first byte in UTF-8 is above every ASCII
        // letter.
        QTest::newRow("field alone") << "Account"
                                     << QStringList{"Alpha", "alpha", "beta", "delta", "mike", "Äpfel"};
        QTest::newRow("ascending") << "Account ASC"
                                   << QStringList{"Alpha", "alpha", "beta", "delta", "mike", "Äpfel"};
        // Descending reverses the keys but not the ties: Alpha still precedes alpha.
        QTest::newRow("descending, ties in source order")
            << "Account DESC" << QStringList{"Äpfel", "mike", "delta", "beta", "Alpha", "alpha"};
        // Field names and the keyword are matched without regard to case; URLs z.org, obst.de,
        // m.net, d.com, b.org, a.com give alpha, Äpfel, mike, delta, beta, Alpha.
        QTest::newRow("other field") << "url desc"
                                     << QStringList{"alpha", "Äpfel", "mike", "delta", "beta", "Alpha"};
    }
    void sortOrdersTheView()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, expected);
        m_rs->setSort(sort);
        // Sort returns the text exactly as set, lowercase "url desc" included.
        QCOMPARE(m_rs->Sort(), sort);
        QCOMPARE(accounts(), expected);
    }

    // Guards against a sort that looks only at the first bytes of names sharing long beginnings,
    // or that goes wrong once a file holds enough names to be sorted by buckets.
    void sortOrdersNamesSharingTheirFirstWords_data()
    {
        QTest::addColumn<int>("more");
        QTest::newRow("a few names") << 0;
        QTest::newRow("many names") << 700;
    }
    void sortOrdersNamesSharingTheirFirstWords()
    {
        QFETCH(int, more);
        QStringList names{u"Bank of Scotland savings"_qs, u"bank of scotland"_qs,
                          u"Bank of Scotland 2"_qs,      u"Bank of Ireland"_qs,
                          u"Bank of"_qs,                 u"bank"_qs,
                          u"BANK OF SCOTLAND SAVINGS 0001"_qs, u"BANK OF SCOTLAND"_qs,
                          u"bank of scotland savings"_qs, u""_qs,
                          u"Bank of Scotland savings 0001 old"_qs};
        // Shared beginnings in mixed case, repeated names, letters beyond ASCII, long tails.
        const QStringList heads{u"Bank of Scotland "_qs, u"BANK of scotland "_qs,
                                u"Crédit Agricole "_qs, u"Work "_qs, u"work e-mail "_qs};
        // i*7919 % 89 gives numbers 0 to 88, and every fourth name gets an 80-character tail; for
        // example i=0 and i=356 both get number 0 and a tail, so "Bank of Scotland 0zzz…" and
        // "BANK of scotland 0zzz…" fold to equal keys and test tie order.
        for (int i = 0; i < more; ++i) {
            names << heads[i % heads.size()] + QString::number(i * 7919 % 89)
                    + (i % 4 == 0 ? QString(80, u'z') : QString());
        }
        // The recordset and connection are dropped before the file is rewritten with this test's
        // own rows.
        m_rs.reset();
        m_conn.reset();
        QStringList rows;
        for (const QString& n : names) {
            // Every row gets the same URL, so Account is the only column that varies.
            rows << n + u"|u"_qs;
        }
        testdata::writePlainFile(m_file, rows);
        open();
        // Expected order compares the case-folded UTF-8 bytes; stable_sort keeps equal keys in
        // source order, and the recordset must produce the same order.
        const auto key = [](const QString& s) { return s.toCaseFolded().toUtf8(); };
        QStringList ascending = names;
        std::stable_sort(ascending.begin(), ascending.end(),
                         [&](const QString& a, const QString& b) { return key(a) < key(b); });
        m_rs->setSort(u"Account"_qs);
        QCOMPARE(accounts(), ascending);
        QStringList descending = names; // ties stay in the data source's order
        std::stable_sort(descending.begin(), descending.end(),
                         [&](const QString& a, const QString& b) { return key(b) < key(a); });
        m_rs->setSort(u"Account DESC"_qs);
        QCOMPARE(accounts(), descending);
    }

    // Guards against case-sensitive or misplaced wildcard matching and a wrong count.
    void filterKeepsMatchingRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Matching ignores case: 'al*' takes both Alpha and alpha.
        QTest::newRow("prefix") << "Account LIKE 'al*'" << QStringList{"Alpha", "alpha"};
        // A leading and trailing wildcard finds "el" anywhere: Äpfel and delta.
        QTest::newRow("contains") << "Account LIKE '*EL*'" << QStringList{"Äpfel", "delta"};
        // '%' acts as a wildcard just like '*'; only beta (b.org) and alpha (z.org) end in .org.
        QTest::newRow("percent wildcards") << "URL LIKE '%.org'" << QStringList{"beta", "alpha"};
        // Folding covers letters beyond ASCII, so 'äp' matches "Äp".
        QTest::newRow("non-ASCII folding") << "Account LIKE 'äp*'" << QStringList{"Äpfel"};
        // '=' compares the whole value, also without regard to case.
        QTest::newRow("exact") << "Account = 'MIKE'" << QStringList{"mike"};
        QTest::newRow("no match") << "Account LIKE 'zz*'" << QStringList{};
        QTest::newRow("cleared") << "" << QStringList{"beta", "Alpha", "mike", "alpha", "Äpfel", "delta"};
    }
    void filterKeepsMatchingRows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        // A different filter is set first, so each row also proves the new filter replaces the old
        // one; "cleared" must bring back all six rows, not only beta.
        m_rs->setFilter(u"Account LIKE 'b*'"_qs);
        m_rs->setFilter(filter);
        QCOMPARE(m_rs->Filter(), filter);
        QCOMPARE(accounts(), expected);
        QCOMPARE(m_rs->RecordCount(), long(expected.size()));
        // An empty view has to be both BOF and EOF; otherwise the first row of the view is
        // current, as the next check requires.
        QCOMPARE(m_rs->IsBOF() && m_rs->IsEOF(), expected.isEmpty());
        if (!expected.isEmpty()) {
            QCOMPARE(account(), expected.first());
        }
    }

    // Guards against an apostrophe or a malformed criterion reaching the matcher.
    void badCriteriaRaise3001_data()
    {
        QTest::addColumn<QString>("criteria");
        // The apostrophe inside O'Brien ends the quoted text early.
        QTest::newRow("apostrophe in pattern") << "Account LIKE 'O'Brien*'";
        QTest::newRow("doubled apostrophe") << "Account LIKE 'O''B*'";
        // The accepted rows above use wildcards only at the ends of a pattern; one in the middle
        // must be refused.
        QTest::newRow("inner wildcard") << "Account LIKE 'a*b'";
        QTest::newRow("no quotes") << "Account LIKE abc";
        QTest::newRow("unknown field") << "Nickname LIKE 'a*'";
        QTest::newRow("no operator") << "Account 'a'";
    }
    void badCriteriaRaise3001()
    {
        QFETCH(QString, criteria);
        // A one-row filter (mike) is set first, so the test can show that a refused filter leaves
        // the previous Filter text and its count in place.
        m_rs->setFilter(u"Account LIKE 'm*'"_qs);
        QCOMPARE(errorOf([&] { m_rs->setFilter(criteria); }), ado::errInvalidArgument);
        QCOMPARE(m_rs->Filter(), u"Account LIKE 'm*'"_qs);
        QCOMPARE(m_rs->RecordCount(), 1L);
        // Find refuses the same texts with the same number.
        QCOMPARE(errorOf([&] { m_rs->Find(criteria); }), ado::errInvalidArgument);
    }

    // Guards against Find skipping the current row, searching backwards, or not ending at EOF.
    void findSearchesForwardFromTheCurrentRow()
    {
        // Sorted view: 1 Alpha, 2 alpha, 3 beta, 4 delta, 5 mike, 6 Äpfel.
        m_rs->setSort(u"Account ASC"_qs);
        m_rs->MoveFirst();
        // The current row is searched first: Alpha matches, so the position stays at 1.
        m_rs->Find(u"Account LIKE 'a*'"_qs);
        QCOMPARE(m_rs->AbsolutePosition(), 1L);
        m_rs->Find(u"Account LIKE 'd*'"_qs);
        QCOMPARE(account(), u"delta"_qs);
        // From delta at 4 no later row starts with a, so Find ends at EOF instead of wrapping
        // round or searching backwards.
        m_rs->Find(u"Account LIKE 'a*'"_qs);
        QVERIFY(m_rs->IsEOF());
        QCOMPARE(m_rs->AbsolutePosition(), ado::adPosEOF);
        m_rs->MoveFirst();
        // A skip of 1 starts the search one row past Alpha, so it lands on alpha at 2.
        m_rs->Find(u"Account LIKE 'a*'"_qs, 1);
        QCOMPARE(m_rs->AbsolutePosition(), 2L);
    }

    // Guards against off-by-one positions and moves past BOF/EOF that do not raise 3021.
    void movesStopAtTheEdges()
    {
        // Opening leaves the first row current; positions count from 1.
        QCOMPARE(m_rs->AbsolutePosition(), 1L);
        // Stepping back from the first row reaches BOF without an error; only a second step
        // raises.
        m_rs->MovePrevious();
        QVERIFY(m_rs->IsBOF() && !m_rs->IsEOF());
        QCOMPARE(m_rs->AbsolutePosition(), ado::adPosBOF);
        QCOMPARE(errorOf([&] { m_rs->MovePrevious(); }), ado::errNoCurrentRecord);
        QCOMPARE(errorOf([&] { account(); }), ado::errNoCurrentRecord);
        m_rs->MoveLast();
        // The last position equals the row count, 6.
        QCOMPARE(m_rs->AbsolutePosition(), 6L);
        m_rs->MoveNext();
        QVERIFY(m_rs->IsEOF());
        QCOMPARE(m_rs->AbsolutePosition(), ado::adPosEOF);
        QCOMPARE(errorOf([&] { m_rs->MoveNext(); }), ado::errNoCurrentRecord);
        m_rs->MoveFirst();
        // From row 1, Move(2) reaches row 3, mike.
        m_rs->Move(2);
        QCOMPARE(account(), u"mike"_qs);
        // An overshoot lands at EOF instead of raising, and Move(-100) below likewise lands at
        // BOF.
        m_rs->Move(100);
        QVERIFY(m_rs->IsEOF());
        m_rs->setAbsolutePosition(4);
        QCOMPARE(account(), u"alpha"_qs);
        m_rs->Move(-100);
        QVERIFY(m_rs->IsBOF());
        // Valid positions run from 1 to 6; both 0 and 7 raise.
        QCOMPARE(errorOf([&] { m_rs->setAbsolutePosition(0); }), ado::errInvalidArgument);
        QCOMPARE(errorOf([&] { m_rs->setAbsolutePosition(7); }), ado::errInvalidArgument);
    }

    // Guards against edits that are not saved on leaving the row, or saved after a cancel.
    void editModeFollowsEditsAndMoves()
    {
        // rowChanged must fire once when the first field is set.
        QSignalSpy changed(m_rs.get(), &ado::Recordset::rowChanged);
        QCOMPARE(m_rs->EditMode(), ado::adEditNone);
        // "url" and "URL" name the same field.
        m_rs->Fields(u"url"_qs).setValue(u"new.example"_qs);
        QCOMPARE(m_rs->EditMode(), ado::adEditInProgress);
        QCOMPARE(changed.count(), 1);
        m_rs->CancelUpdate();
        QCOMPARE(m_rs->EditMode(), ado::adEditNone);
        // After a cancel the field reads its stored value again.
        QCOMPARE(m_rs->Fields(u"URL"_qs).Value(), u"b.org"_qs);

        m_rs->Fields(u"URL"_qs).setValue(u"saved.example"_qs);
        m_rs->MoveNext(); // leaving the row saves it
        QCOMPARE(m_rs->EditMode(), ado::adEditNone);
        // An edit on row 2 is cancelled; the reopen below checks that it never reached the file.
        m_rs->Fields(u"Hint"_qs).setValue(u"dropped"_qs);
        m_rs->CancelUpdate();

        // Reopening reads the file, so the saved URL proves that leaving the row wrote it.
        open();
        QCOMPARE(m_rs->Fields(u"URL"_qs).Value(), u"saved.example"_qs);
        m_rs->MoveNext();
        QVERIFY(m_rs->Fields(u"Hint"_qs).Value().isNull());
    }

    // Guards against a new row that is lost, written twice, or left visible after a cancel.
    void addNewUpdateAndCancel()
    {
        m_rs->MoveLast();
        // AddNew counts the new row at once: 6 becomes 7.
        m_rs->AddNew();
        QCOMPARE(m_rs->EditMode(), ado::adEditAdd);
        QCOMPARE(m_rs->RecordCount(), 7L);
        // Cancelling takes the count back to 6 and returns to the row that was current, delta.
        m_rs->CancelUpdate();
        QCOMPARE(m_rs->RecordCount(), 6L);
        QCOMPARE(account(), u"delta"_qs);

        m_rs->AddNew();
        m_rs->Fields(u"Account"_qs).setValue(u"zulu"_qs);
        QCOMPARE(m_rs->EditMode(), ado::adEditAdd);
        m_rs->Update();
        QCOMPARE(m_rs->EditMode(), ado::adEditNone);
        m_rs->Update(); // nothing pending: no second row
        // A reopen counting 7, not 8, shows that the second Update wrote nothing.
        open();
        QCOMPARE(m_rs->RecordCount(), 7L);
        m_rs->MoveLast();
        // The new row is last in source order.
        QCOMPARE(account(), u"zulu"_qs);
    }

    // Guards against Delete moving on by itself, or the deleted row coming back.
    void deleteLeavesTheDeletedRowCurrent()
    {
        // Position 3 is mike.
        m_rs->setAbsolutePosition(3);
        // The deleted row stays current in adEditDelete mode while the count already drops to 5,
        // and Update on it raises errNoCurrentRecord.
        m_rs->Delete();
        QCOMPARE(m_rs->EditMode(), ado::adEditDelete);
        QCOMPARE(m_rs->RecordCount(), 5L);
        QVERIFY(!m_rs->IsBOF() && !m_rs->IsEOF());
        QCOMPARE(account(), u"mike"_qs);
        QCOMPARE(errorOf([&] { m_rs->Update(); }), ado::errNoCurrentRecord);
        // Moving on leaves delete mode and reaches alpha, the next source row.
        m_rs->MoveNext();
        QCOMPARE(m_rs->EditMode(), ado::adEditNone);
        QCOMPARE(account(), u"alpha"_qs);
        open();
        // The reopened file no longer holds mike.
        QCOMPARE(accounts(), (QStringList{"beta", "Alpha", "alpha", "Äpfel", "delta"}));
    }

    // Guards against a write of one record that changes no row, or several, or leaves a row
    // that does not hold what was written, passing for saved or leaving its changes in the file.
    void aWriteThatChangesNoRowOrSeveralRaises_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<long>("error");
        // Each row names the write, the SQL run on the file beforehand and the error that write
        // must raise.
        const QString gone = u"DELETE FROM tblAccount"_qs;
        // Every row made to answer to the current row's id.
        const QString shared = u"ALTER TABLE tblAccount ADD COLUMN rowid INTEGER; UPDATE "
                               "tblAccount SET rowid = (SELECT min(_rowid_) FROM tblAccount)"_qs;
        // Another account already named as the edit names this one.
        const QString replaces
            = u"ALTER TABLE tblAccount RENAME TO old; CREATE TABLE tblAccount (Account TEXT "
              "UNIQUE ON CONFLICT REPLACE, URL TEXT); INSERT INTO tblAccount (rowid, Account, "
              "URL) SELECT rowid, Account, URL FROM old; DROP TABLE old; INSERT INTO "
              "tblAccount (Account) VALUES ('0042')"_qs;
        // Work of the file's own beside each write.
        const QString deletesOthers
            = u"CREATE TRIGGER u AFTER UPDATE ON tblAccount BEGIN DELETE FROM tblAccount WHERE "
              "rowid <> new.rowid; END; CREATE TRIGGER i AFTER INSERT ON tblAccount BEGIN DELETE "
              "FROM tblAccount WHERE rowid <> new.rowid; END; CREATE TRIGGER d AFTER DELETE ON "
              "tblAccount BEGIN DELETE FROM tblAccount; END"_qs;
        // The same accounts in a table that keeps "0042" as the number 42.
        const QString numeric
            = u"ALTER TABLE tblAccount RENAME TO old; CREATE TABLE tblAccount (Account INTEGER, "
              "URL, IDtext, Password, Hint, Info, Key1, Key2, Key3, Key4, Key1_Name, Key2_Name, "
              "Key3_Name, Key4_Name); INSERT INTO tblAccount SELECT * FROM old; DROP TABLE old"_qs;
        // Most cases expect errRowNotFound; the replace cases expect errProviderUnspecified.
        const long notFound = ado::errRowNotFound;
        QTest::newRow("edit of a row gone from the file") << "Update" << gone << notFound;
        QTest::newRow("delete of a row gone from the file") << "Delete" << gone << notFound;
        // RAISE(IGNORE) in a BEFORE INSERT trigger skips the insert without an error, so the
        // insert changes no row.
        QTest::newRow("new row a trigger skips")
            << "AddNew"
            << u"CREATE TRIGGER skip BEFORE INSERT ON tblAccount BEGIN SELECT RAISE(IGNORE); END"_qs
            << notFound;
        // In SQLite a declared column named rowid shadows the built-in name, so a statement that
        // selects by rowid would match all six rows.
        QTest::newRow("edit of a row whose id all share") << "Update" << shared << notFound;
        QTest::newRow("delete of a row whose id all share") << "Delete" << shared << notFound;
        QTest::newRow("edit that would replace another row")
            << "Update" << replaces << long(ado::errProviderUnspecified);
        QTest::newRow("new row that would replace another")
            << "AddNew" << replaces << long(ado::errProviderUnspecified);
        QTest::newRow("edit whose trigger deletes the others") << "Update" << deletesOthers
                                                               << notFound;
        QTest::newRow("new row whose trigger deletes the others") << "AddNew" << deletesOthers
                                                                  << notFound;
        QTest::newRow("delete whose trigger deletes the others") << "Delete" << deletesOthers
                                                                 << notFound;
        QTest::newRow("edit kept as a number") << "Update" << numeric << notFound;
        QTest::newRow("new row kept as a number") << "AddNew" << numeric << notFound;
    }
    void aWriteThatChangesNoRowOrSeveralRaises()
    {
        QFETCH(QString, write);
        QFETCH(QString, sql);
        QFETCH(long, error);
        if (sql.contains(u"TRIGGER"_qs)) {
            // No connection runs a file's triggers; this one does, so that the write's own
            // check is seen to hold behind that.
            sqlite3_db_config(m_conn->database().handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1,
                              nullptr);
        }
        // The setup SQL runs on the recordset's own connection, after the recordset has opened.
        QVERIFY(m_conn->database().exec(sql).ok());
        // The file bytes must be identical after the failed write, so none of its changes may stay
        // in the file.
        const QByteArray before = testdata::fileBytes(m_file);
        QCOMPARE(errorOf([&] {
                     // Delete stands alone; AddNew and Update share the tail that sets Account to
                     // "0042", the value the replace and numeric setups are built around.
                     if (write == u"Delete") {
                         return m_rs->Delete();
                     }
                     if (write == u"AddNew") {
                         m_rs->AddNew();
                     }
                     m_rs->Fields(u"Account"_qs).setValue(u"0042"_qs);
                     m_rs->Update();
                 }),
                 error);
        QCOMPARE(testdata::fileBytes(m_file), before);
    }

    // Guards against a sort saving or dropping a pending edit, or losing the current row.
    void sortKeepsThePendingEditAndRow()
    {
        // Row 3, mike, gets a pending edit to aaron before the resort.
        m_rs->setAbsolutePosition(3);
        m_rs->Fields(u"Account"_qs).setValue(u"aaron"_qs);
        m_rs->setSort(u"Account ASC"_qs);
        QCOMPARE(m_rs->EditMode(), ado::adEditInProgress);
        // After the sort the current row is still the edited one, showing its unsaved value.
        QCOMPARE(account(), u"aaron"_qs);
        m_rs->CancelUpdate();
        QCOMPARE(account(), u"mike"_qs);
    }

    // Guards against Sort, Filter or Find working from values cached before an edit or AddNew.
    void orderAndFilterSeeChangedValues()
    {
        // With the filter '*a*' the view is Alpha, alpha, beta, delta (mike has no a, and Äpfel's
        // ä is not a), so MoveFirst reaches Alpha.
        m_rs->setSort(u"Account ASC"_qs);
        m_rs->setFilter(u"Account LIKE '*a*'"_qs);
        m_rs->MoveFirst();
        m_rs->Fields(u"Account"_qs).setValue(u"zeta"_qs); // was Alpha
        m_rs->Update();
        m_rs->AddNew();
        m_rs->Fields(u"Account"_qs).setValue(u"Aardvark"_qs);
        m_rs->Update();
        m_rs->setSort(u"Account DESC"_qs);
        // The new sort and filter use the saved values: zeta still contains an a, and Aardvark
        // enters the filtered view.
        QCOMPARE(accounts(), (QStringList{"zeta", "delta", "beta", "alpha", "Aardvark"}));
        m_rs->setSort(u"Account ASC"_qs);
        m_rs->setFilter(u"Account LIKE 'a*'"_qs);
        QCOMPARE(accounts(), (QStringList{"Aardvark", "alpha"}));
        m_rs->setFilter(QString());
        m_rs->MoveFirst();
        m_rs->Find(u"Account LIKE 'ze*'"_qs);
        QCOMPARE(account(), u"zeta"_qs);
        // Unfiltered ascending view: Aardvark, alpha, beta, delta, mike, zeta, Äpfel, so zeta is
        // at 6.
        QCOMPARE(m_rs->AbsolutePosition(), 6L);
    }

    // Guards against use of a closed recordset, and a Close that throws a pending edit away.
    void closedRecordsetRaises3704()
    {
        m_rs->Fields(u"Account"_qs).setValue(u"pending"_qs);
        // Close refuses while an edit is pending and keeps it; once Update saves it, Close
        // succeeds.
        QCOMPARE(errorOf([&] { m_rs->Close(); }), ado::errIllegalOperation);
        m_rs->Update();
        m_rs->Close();
        QCOMPARE(m_rs->State(), ado::adStateClosed);
        // Every listed use, a second Close included, must raise errObjectClosed.
        const QList<std::function<void()>> ops = {
            [&] { m_rs->RecordCount(); },  [&] { m_rs->MoveFirst(); },
            [&] { m_rs->setSort(u"Account"_qs); }, [&] { m_rs->Filter(); },
            [&] { m_rs->EditMode(); },     [&] { account(); },
            [&] { m_rs->IsEOF(); },        [&] { m_rs->Close(); },
        };
        for (const auto& op : ops) {
            QCOMPARE(errorOf(op), ado::errObjectClosed);
        }
        // ActiveConnection can still be read and cleared after Close.
        QVERIFY(m_rs->ActiveConnection() != nullptr);
        m_rs->setActiveConnection(nullptr);
        QVERIFY(m_rs->ActiveConnection() == nullptr);
    }

    // Guards against an empty table reporting a current row.
    void emptyTableIsBothBofAndEof()
    {
        // The empty template replaces the six-row file.
        testdata::copyTemplate(m_file);
        open();
        QCOMPARE(m_rs->RecordCount(), 0L);
        QVERIFY(m_rs->IsBOF() && m_rs->IsEOF());
        // Fourteen columns, the same ones the numeric case lists.
        QCOMPARE(m_rs->FieldCount(), 14);
        // MoveFirst on an empty view does not raise; it stays at EOF.
        m_rs->MoveFirst();
        QVERIFY(m_rs->IsEOF());
    }
};

PINVARA_TEST_MAIN(TestRecordset)
#include "tst_recordset.moc"
