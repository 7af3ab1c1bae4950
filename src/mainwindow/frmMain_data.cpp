// The data file: connection, compaction and the file name in the status bar.
#include "mainwindow/frmMain.h"

#include "cipher/StringCipher.h"
#include "errortrace/Proc.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Compact.h"
#include "platform/ado/Connection.h"
#include "platform/ado/FileLock.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SafeFile.h"
#include "platform/adoui/DataControl.h"
#include "platform/adoui/DataGrid.h"
#include "platform/host/Host.h"
#include "platform/vb/Constants.h"
#include "startup/Globals.h"
#include "startup/Module1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Appended to every database password before it reaches a connection string: to the typed or
// stored password in DBconnect, and to both the source and the target password in
// CompactAndEncrypt.
const QString kSuffix = QStringLiteral("R7305");
// Every column of tblAccount is loaded, but removeExtraColumns then leaves only the Account and
// URL columns in the grid.
const QString kRecordSource = QStringLiteral("Select * from tblAccount");
const QString kCompactTitle = QStringLiteral("DATABASE COMPACT ERROR!");

// A function-local static, so it is built on first use; it stays empty until setToday installs a
// function.
std::function<QDate()>& todayFunction()
{
    static std::function<QDate()> f;
    return f;
}

// Empty unless setBeforeReplaceHook installed one; each compaction hands it to
// installCompactedCopy.
std::function<void()>& beforeReplaceHook()
{
    static std::function<void()> f;
    return f;
}

// With no test function set, this is the real current date.
QDate today()
{
    return todayFunction() ? todayFunction()() : QDate::currentDate();
}

// Removes the compaction's temporary copy however the compaction ends.
struct TempCopy
{
    QString path;
    // The temporary copy is declared before the locks in CompactAndEncrypt, so it is destroyed
    // after them and is removed on every return, successful or not; an empty path means there is
    // nothing to remove.
    ~TempCopy()
    {
        if (!path.isEmpty()) {
            QFile::remove(path);
        }
    }
};

} // namespace

// Passing an empty function brings back the real current date.
void frmMain::setToday(std::function<QDate()> f)
{
    todayFunction() = std::move(f);
}

void frmMain::setBeforeReplaceHook(std::function<void()> hook)
{
    beforeReplaceHook() = std::move(hook);
}

// Path and password are quoted before they are spliced in, so the text of either cannot end its
// key early. This is the working connection: Locking Mode=1 and Encrypt Database=False, unlike the
// two compaction strings below.
QString frmMain::connectionString(const QString& path, const QString& password)
{
    using ado::ConnectionString;
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=")
        + ConnectionString::quoteValue(path)
        + QStringLiteral(";Mode=ReadWrite|Share Deny None;Extended Properties=\"\";"
                         "Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";"
                         "Jet OLEDB:Database Password=")
        + ConnectionString::quoteValue(password)
        + QStringLiteral(";Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
                         "Jet OLEDB:Global Partial Bulk Ops=2;"
                         "Jet OLEDB:Global Bulk Transactions=1;"
                         "Jet OLEDB:New Database Password=\"\";"
                         "Jet OLEDB:Create System Database=False;"
                         "Jet OLEDB:Encrypt Database=False;"
                         "Jet OLEDB:Don't Copy Locale on Compact=False;"
                         "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
}

// Opens the current file under the source password with Locking Mode=0.
QString frmMain::compactSource(const QString& path, const QString& password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Locking Mode=0;"
                          "User ID=\"Admin\";Jet OLEDB:Database Password=")
        + ado::ConnectionString::quoteValue(password) + QStringLiteral(";Data Source=")
        + ado::ConnectionString::quoteValue(path);
}

// Encrypt Database=True: the compacted copy is encrypted under the password given, which
// CompactAndEncrypt always takes from the stored password.
QString frmMain::compactDestination(const QString& path, const QString& password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
        + ado::ConnectionString::quoteValue(path)
        + QStringLiteral(";Jet OLEDB:Engine Type=5;"
                         "Jet OLEDB:Encrypt Database=True;Jet OLEDB:Database Password=")
        + ado::ConnectionString::quoteValue(password);
}

// The name is fixed for a day, in the form month-day-year with a four-digit year followed by
// "_PNVcompact.pnv". A copy left over from an earlier compaction that day is therefore deleted
// before the new one is written.
QString frmMain::compactTempFile(const QDate& day)
{
    // The shared temporary folder is open to every local user: the copy lives in a folder of
    // its own that only this user can enter.
    return Module1::GetPrivateTempDir() + day.toString(QStringLiteral("MM-dd-yyyy"))
        + QStringLiteral("_PNVcompact.pnv");
}

// Returns true only when every step of the body ran. An empty sPW means the stored password,
// decrypted, is used instead.
bool frmMain::DBconnect(const QString& sPW)
{
    cw::Proc proc(kModule, QStringLiteral("Function DBconnect"));
    bool result = false;
    proc.run(
        [&] {
            const QString path = gDBpath;
            const QFileInfo info(path);
            // A leading dot only keeps a name out of folder listings; such a file is a data
            // file like any other, so only a missing or non-regular one is passed over.
            if (path.isEmpty() || !info.isFile()) {
                // A missing file returns false with no message and leaves gDBpath as it was.
                return;
            }
            // Example: with sPW empty, the password is Decrypt(gStoredPassword) followed by
            // kSuffix; with sPW given, it is sPW followed by kSuffix.
            const QString password
                = (sPW.isEmpty() ? Module1::Decrypt(gStoredPassword) : sPW) + kSuffix;
            m_sConnect = connectionString(path, password);
            Adodc1->setConnectionString(m_sConnect);
            Adodc1->setRecordSource(kRecordSource);
            // Refresh opens the recordset, so it must come after the connection string and the
            // record source are set.
            Adodc1->Refresh();
            ado::Recordset* rs = Adodc1->Recordset();
            // The sort is set on the opened recordset, so both grid and editor start in
            // account-name order.
            rs->setSort(QStringLiteral("Account ASC"));
            setPanelText(
                1, QString::number(rs->RecordCount()) + QStringLiteral(" Accounts stored."));
            DisplayInfo();
            // Sets gLastLoad and the file-name panel only after the open succeeded.
            UpdateLastload(path);
            removeExtraColumns();
            UpdateTools(true);
            result = true;
        },
        [&](const vb::Error& e) {
            // Any connection error forgets the data file path, whatever the error number.
            gDBpath.clear();
            // A wrong password gets its own message pointing to Open Special; any other error
            // shows its number and description.
            if (e.number == ado::errWrongPassword) {
                host::MsgBox(QStringLiteral("User: ") + gUserName
                        + QStringLiteral("'s Login password does not\r\n"
                                         "match the embedded DataBase password:\r\n"
                                         "Please use the 'Open Special' Menu command."),
                    vb::vbCritical, QStringLiteral("PASSWORD MISMATCH!"));
            } else {
                host::MsgBox(QStringLiteral("Database Connection Error:\r\n")
                        + QString::number(e.number) + QStringLiteral(": \r\n") + e.description,
                    vb::vbCritical, QStringLiteral("DATABASE CONNECTION ERROR!"));
            }
            result = false;
            return cw::Proc::Verdict::Handled;
        });
    return result;
}

// An empty sDest compacts the open file in place; otherwise the copy is written to sDest. The
// steps run in order: save any pending edit, close the data control, refuse an in-place run on a
// read-only file, compact into the private temporary file, then install that copy. Returns true
// only when the install finished.
bool frmMain::CompactAndEncrypt(const QString& sDest, const QString& sPW)
{
    cw::Proc proc(kModule, QStringLiteral("Function CompactAndEncrypt"));
    cw::LocalTrap trap(QStringLiteral("DataCompact Error:"), kCompactTitle,
        { ado::errIllegalOperation, ado::errObjectClosed, ado::errProviderUnspecified });
    bool result = false;
    QString path;
    QString targetPassword;
    QString sourcePassword;

    trap([&] { DisplayInfo(); });
    trap([&] { path = gDBpath; });
    // With no data file path there is nothing to compact, so the result is false.
    if (path.isEmpty()) {
        return result;
    }
    trap([&] {
        targetPassword = Module1::Decrypt(gStoredPassword) + kSuffix;
        // Example: when sPW is given, the file is read under sPW plus the suffix and written under
        // the stored password plus the suffix. Compacting therefore re-keys a file opened under
        // another password.
        sourcePassword = sPW.isEmpty() ? targetPassword : sPW + kSuffix;
    });
    // A copy written over the file it is made from would destroy it.
    if (!sDest.isEmpty() && ado::sameFile(sDest, path)) {
        return result;
    }
    ado::Recordset* rs = nullptr;
    trap([&] { rs = Adodc1->Recordset(); });
    std::optional<vb::Error> unsaved;
    // The working connection is kept open (and the file claimed) until the copy is made, which
    // then needs no second opening of the file.
    std::shared_ptr<ado::Connection> working;
    if (rs != nullptr) {
        trap([&] { working = rs->ActiveConnection(); });
        if (!working) {
            // With no open connection, an in-place call reports success without compacting, while
            // a copy to sDest reports failure.
            return sDest.isEmpty();
        }
        unsaved = savePendingEdit(*rs);
        if (unsaved) {
            host::MsgBox(
                QStringLiteral("The current account could not be saved to the data file\r\n")
                    + path + QStringLiteral("\r\n\r\nReason: ") + unsaved->description
                    + QStringLiteral("\r\n\r\nThe data file keeps the accounts saved before "
                                     "and has not been compacted."),
                vb::vbCritical, kCompactTitle);
            // The edit that would not save is dropped, so the close below does not try to save it
            // again.
            trap([&] { rs->CancelUpdate(); });
        }
        // Closing the recordset and emptying the data control does not close the file itself: the
        // connection stays alive through the working pointer.
        trap([&] { rs->Close(); });
        trap([&] { rs->setActiveConnection(nullptr); });
        trap([&] { Adodc1->setConnectionString(QString()); });
        trap([&] { Adodc1->setRecordSource(QString()); });
    }
    if (unsaved) {
        working.reset();
        trap([&] { DisplayInfo(); });
        return result;
    }
    // Only an in-place compaction checks for a read-only file; a copy to sDest is not checked
    // here.
    if (sDest.isEmpty() && QFileInfo::exists(path) && !ado::isWritableFile(path)) {
        host::MsgBox(QStringLiteral("The data file\r\n") + path
                + QStringLiteral("\r\nis read-only, so it has not been compacted: "
                                 "it stays as it is."),
            vb::vbCritical, kCompactTitle);
        trap([&] { DisplayInfo(); });
        return result;
    }

    // The copy replaces a file only when this compaction wrote it, under the claim on both
    // files, so no other process is working on either of them meanwhile.
    TempCopy temp;
    std::shared_ptr<ado::FileLock> sourceLock;
    std::shared_ptr<ado::FileLock> targetLock;
    bool compacted = false;
    ado::AccountsRead accounts;
    trap([&] {
        ado::requirePrivateFolder(Module1::GetPrivateTempDir());
        temp.path = compactTempFile(today());
        if (QFileInfo::exists(temp.path)) {
            QFile::remove(temp.path);
        }
    });
    // An empty temporary path means the folder step failed, so nothing is locked or compacted.
    if (!temp.path.isEmpty()) {
        trap([&] {
            sourceLock = ado::FileLock::acquire(path);
            if (!sDest.isEmpty() && QFileInfo::exists(sDest)) {
                // The target is claimed only when it already exists.
                targetLock = ado::FileLock::acquire(sDest);
            }
            // Reads through the still-open working connection, and returns the accounts it read so
            // the install step can use them.
            accounts = ado::CompactDatabase(compactSource(path, sourcePassword),
                compactDestination(temp.path, targetPassword), working.get());
            // Reached only when every call before it in this step returned, so a failed lock or
            // compaction leaves this false.
            compacted = true;
        });
    }
    if (compacted) {
        trap([&] {
            // The copy replaces the open file or is put at sDest. The hook runs between the copy
            // being written beside its target and its rename over the target.
            ado::installCompactedCopy(temp.path, sDest.isEmpty() ? path : sDest, targetPassword,
                accounts, beforeReplaceHook());
            result = true;
        });
    }
    // Releases the connection, then the claims; the temporary copy itself goes when temp is
    // destroyed at return.
    working.reset();
    targetLock.reset();
    sourceLock.reset();
    trap([&] { DisplayInfo(); });
    return result;
}

// Runs under ResumeNext, so failures are left in vb::Err instead of stopping the steps. Update is
// tried only while the recordset is on a record, and not for a row being deleted. A second Update
// follows only when the first left no error and the recordset is still on a record.
std::optional<vb::Error> frmMain::savePendingEdit(ado::Recordset& rs)
{
    cw::Proc proc(kModule, QStringLiteral("Function savePendingEdit"));
    // A pending edit or new row is saved before the file is closed; a failure is given back so
    // that the close can tell the user rather than compact the file without it.
    cw::ResumeNext next;
    auto onRecord = [&] { return !rs.IsBOF() && !rs.IsEOF(); };
    // Clears any earlier error, so an error returned here can only have come from these steps.
    vb::Err().clear();
    if (next.test(onRecord)) {
        vb::Err().clear();
        next([&] {
            if (rs.EditMode() != ado::adEditDelete) {
                rs.Update();
            }
        });
        if (vb::Err().number == 0 && next.test(onRecord)) {
            vb::Err().clear();
            next([&] { rs.Update(); });
        }
    }
    if (vb::Err().number != 0) {
        return vb::Err().toError();
    }
    return std::nullopt;
}

void frmMain::UpdateLastload(const QString& path)
{
    cw::Proc proc(kModule, QStringLiteral("Sub UpdateLastload"));
    proc.run([&] {
        if (path.isEmpty()) {
            return;
        }
        gLastLoad = path;
        // Cuts at whichever separator comes last. Example: "dir\\accounts.pnv" gives
        // "accounts.pnv". A path with no separator gives a cut of -1, so the whole path is shown.
        const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
        setPanelText(2, path.mid(cut + 1));
    });
}

void frmMain::removeExtraColumns()
{
    adoui::GridColumns columns = DataGrid1->Columns();
    // Runs from the last column down, so a removal never shifts a column that is still to be
    // checked.
    for (int i = columns.Count() - 1; i >= 0; --i) {
        const QString field = columns.Item(i).DataField();
        if (field != u"Account" && field != u"URL") {
            columns.Remove(i);
        }
    }
    applyColumnWidths();
}

void frmMain::applyColumnWidths()
{
    adoui::GridColumns columns = DataGrid1->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const QString field = columns.Item(i).DataField();
        // A stored width is applied only when it is wide enough to be seen; otherwise the column
        // keeps the width the grid gave it.
        if (field == u"Account" && columnWidthShows(gColAccount)) {
            columns.Item(i).setWidth(gColAccount);
        } else if (field == u"URL" && columnWidthShows(gColURL)) {
            columns.Item(i).setWidth(gColURL);
        }
    }
}
