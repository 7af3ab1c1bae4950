/*
 * Writes a re-keyed copy of a data file, and installs such a copy in the file's place after
 * checking it. CompactDatabase reads every account of the source, exports the source to the
 * destination file under the destination's key, and returns the count and digest it read.
 * installCompactedCopy later opens the copy as an encrypted file inside replaceFile's check and
 * raises when its read differs from that returned value.
 */
#include "platform/ado/Compact.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/FileLock.h"
#include "platform/ado/SafeFile.h"
#include "platform/ado/SqlCipher.h"

#include <QFile>
#include <QFileInfo>

namespace ado {

AccountsRead CompactDatabase(const QString& sourceConnection,
                             const QString& destinationConnection, Connection* open)
{
    const auto source = ConnectionString::parse(sourceConnection);
    const auto destination = ConnectionString::parse(destinationConnection);
    source.requireJetProvider();
    destination.requireJetProvider();

    const QString target = destination.dataSource();
    if (target.isEmpty()) {
        raiseProvider(errProviderUnspecified, QStringLiteral("Not a valid file name."));
    }
    // A symlink at the target counts as existing even when it is dangling, so the export never
    // writes through a link.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        raiseProvider(errDatabaseExists, adoErrorText(errDatabaseExists));
    }
    // Asking for encryption without a key would write the accounts in plaintext.
    const QByteArray key = destination.password().toUtf8();
    // An empty key only raises when encryption is asked for.
    if (key.isEmpty() && destination.encryptDatabase()) {
        raiseProvider(errWrongPassword, adoErrorText(errWrongPassword));
    }

    detail::Database own;
    detail::Database* db = &own;
    // The lock lives until the function returns, so it covers both the read and the export.
    std::shared_ptr<FileLock> lock;
    // The caller's connection is reused only when it is open, writable, under the same password
    // and on the same file. Otherwise the source is checked, locked and opened into the local
    // database.
    if (open != nullptr && open->State() == adStateOpen && !open->isReadOnly()
        && open->properties().password() == source.password()
        && sameFile(open->dataSource(), source.dataSource())) {
        db = &open->database(); // keyed already, and holding the file's lock
    } else {
        requireDataFile(source.dataSource());
        lock = FileLock::acquire(source.dataSource());
        openDataFile(own, source.dataSource(), source.password());
    }

    const AccountsRead accounts = readAccounts(*db);
    const detail::Status s = db->exportTo(target, key, detail::preferredPageSize());
    // Closes only a locally opened file; a reused connection stays open.
    own.close();
    if (s.code == detail::kCreateFailed) {
        // The target could not be created (or appeared meanwhile): it is not ours to remove.
        raiseProvider(errProviderUnspecified,
                      QStringLiteral("Could not create file '%1'.").arg(target));
    }
    // Any other failure leaves a target this export created, so it is removed before raising.
    if (!s.ok()) {
        QFile::remove(target);
        raiseProvider(errProviderUnspecified, s.message);
    }
    return accounts;
}

void installCompactedCopy(const QString& copy, const QString& dest, const QString& password,
                          const AccountsRead& source, const std::function<void()>& beforeRename)
{
    replaceFile(
        copy, dest,
        [&](const QString& candidate) {
            detail::Database check;
            openDataFile(check, candidate, password, DataFileOpen::EncryptedOnly);
            // Read from the pages the open's check left in the cache.
            const AccountsRead held = readAccounts(check);
            // The count is compared first so its message can name both numbers. The digest then
            // catches fields that differ under an equal count.
            if (held.count != source.count) {
                raiseProvider(errProviderUnspecified,
                              QStringLiteral("The compacted copy holds %1 of the %2 accounts of "
                                             "the data file, which has been left as it was.")
                                  .arg(held.count)
                                  .arg(source.count));
            }
            if (held != source) {
                raiseProvider(errProviderUnspecified,
                              QStringLiteral("The accounts of the compacted copy do not read back "
                                             "as those of the data file, which has been left as "
                                             "it was."));
            }
        },
        beforeRename);
}

} // namespace ado
