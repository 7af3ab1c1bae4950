// The user's private folders: which runtime folder counts, the state folder for logs, how a
// log is opened, and a test binary run by hand staying out of the user's real folders.
#include "TestMain.h"
#include "platform/host/Host.h"
#include "platform/settings/SettingsStore.h"
#include "platform/userdirs/UserDirs.h"

#include <QDirIterator>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Uses lstat, so a symbolic link reports its own mode, not its target's; gives the permission bits
// (07777) or -1 when the path is missing.
int mode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The chmod comes after mkpath, so the last folder gets exactly folderMode whatever the umask;
// parents that mkpath creates keep the default mode.
void makeFolder(const QString& path, int folderMode)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(folderMode));
}

// Lists everything below folder recursively, hidden entries included; an empty list means nothing
// was left there.
QStringList entries(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    return found;
}

// Run by hand, a test writes settings, a log, a temporary file and a socket, and prints where.
const testenv::ChildMode writeEverywhere("--write-everywhere", [] {
    settings::SaveSetting(host::kAppTitle, u"LastLogin"_s, u"Name"_s, u"SOMEONE"_s);
    const QString logName = userdirs::stateFilePath(u"PNV.LOG"_s);
    QFile log(logName);
    userdirs::openPrivateFile(log, QIODevice::Append);
    QTemporaryFile scratch;
    // Kept after the child exits, so an empty tmp afterwards can only come from removal of the
    // child's own scratch folder.
    scratch.setAutoRemove(false);
    scratch.open();
    QLocalServer server;
    server.listen(userdirs::runtimeFolder() + u"/probe"_s);
    QTextStream(stdout) << settings::settingsFile(host::kAppTitle) << '\n'
                        << logName << '\n'
                        << scratch.fileName() << '\n'
                        << server.fullServerName() << '\n';
    // The parent requires exit code 0 and exactly the four lines printed above.
    return 0;
});

} // namespace

class TestUserDirs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Values saved in init and restored in cleanup, so one test's folder variables do not leak
    // into the next.
    QHash<QByteArray, QByteArray> m_saved;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_STATE_HOME", "HOME", "TMPDIR"}) {
            m_saved[name] = qgetenv(name);
        }
        makeFolder(path(u"tmp"_s), 0700);
        // TMPDIR points into the scratch folder; the expected /tmp fallback below maps there
        // through given().
        qputenv("TMPDIR", path(u"tmp"_s).toLocal8Bit());
    }
    void cleanup()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            qputenv(it.key().constData(), it.value());
        }
        QDir(path(u"tmp"_s)).removeRecursively();
        QDir(path(u"home"_s)).removeRecursively();
    }

    // A value for a folder variable: "/x" names x in the scratch folder, other texts are taken
    // as they are.
    QByteArray given(const QString& value) const
    {
        // For example "/run" becomes m_dir/run, while "run" and "" pass through unchanged as a
        // relative or empty value.
        return (value.startsWith(u'/') ? path(value.mid(1)) : value).toLocal8Bit();
    }

    void runtimeFolderIsPrivate_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("expected");
        // Ends in the effective user id, so each user has a separate fallback name.
        const QString fallback = u"/tmp/pinvara-runtime-"_s + QString::number(::geteuid());
        QTest::newRow("private folder") << "/run" << "/run";
        QTest::newRow("unset") << "" << fallback;
        QTest::newRow("relative") << "run" << fallback;
        QTest::newRow("open to others") << "/open" << fallback;
        QTest::newRow("link to a private folder") << "/link" << fallback;
        // A 0777 folder planted at the first fallback pushes the choice to the folder under HOME's
        // state path; with both planted, no folder is returned.
        QTest::newRow("fallback planted open to others")
            << "/plant" << "/home/.local/state/pinvara/run";
        QTest::newRow("both fallbacks open to others") << "/plant-both" << "";
    }
    void runtimeFolderIsPrivate()
    {
        // Guards against sockets placed in a folder other users can enter or replace.
        QFETCH(QString, runtime);
        QFETCH(QString, expected);
        makeFolder(path(u"run"_s), 0700);
        makeFolder(path(u"open"_s), 0755);
        // A symbolic link to a private folder is still refused.
        QFile::link(path(u"run"_s), path(u"link"_s));
        if (runtime.startsWith(u"/plant")) {
            makeFolder(path(u"tmp/pinvara-runtime-"_s) + QString::number(::geteuid()), 0777);
        }
        if (runtime == u"/plant-both") {
            makeFolder(path(u"home/.local/state/pinvara/run"_s), 0777);
        }
        qputenv("HOME", given(u"/home"_s));
        qunsetenv("XDG_STATE_HOME");
        qputenv("XDG_RUNTIME_DIR", given(runtime));
        const QString folder = userdirs::runtimeFolder();
        QCOMPARE(folder, expected.isEmpty() ? QString() : QString::fromLocal8Bit(given(expected)));
        // Any folder that is returned must be mode 0700.
        QVERIFY(folder.isEmpty() || mode(folder) == 0700);
    }

    void stateFolder_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_STATE_HOME") << "/state" << "/state/pinvara";
        QTest::newRow("unset") << "" << "/home/.local/state/pinvara";
        // A relative XDG_STATE_HOME counts as unset, so the folder falls back under HOME.
        QTest::newRow("relative is ignored") << "state" << "/home/.local/state/pinvara";
    }
    void stateFolder()
    {
        // Guards against logs landing outside the user's state folder or open to others.
        QFETCH(QString, state);
        QFETCH(QString, expected);
        qputenv("HOME", given(u"/home"_s));
        qputenv("XDG_STATE_HOME", given(state));
        const QString folder = userdirs::stateFolder();
        QCOMPARE(folder, QString::fromLocal8Bit(given(expected)));
        // The state folder must be mode 0700.
        QCOMPARE(mode(folder), 0700);
        QCOMPARE(userdirs::stateFilePath(u"PNV.LOG"_s), folder + u"/PNV.LOG"_s);
        // An absolute name is returned unchanged instead of being put in the state folder.
        QCOMPARE(userdirs::stateFilePath(u"/var/x.log"_s), u"/var/x.log"_s);
    }

    void logNameThatIsNoPlainFileIsRefused()
    {
        // Guards against a FIFO planted at a log's name blocking the program on open.
        const QString fifo = path(u"fifo.log"_s);
        // The FIFO stands at the log's name; opening it must fail rather than block.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QFile file(fifo);
        QVERIFY(!userdirs::openPrivateFile(file, QIODevice::Append));
        QFile folder(path(u"tmp"_s));
        // A folder is refused too.
        QVERIFY(!userdirs::openPrivateFile(folder, QIODevice::ReadWrite));
    }

    void handRunLeavesTheRealFoldersAlone()
    {
        // Guards against a test binary run by hand touching the user's real settings, logs,
        // temporary files or sockets.
        const QString home = path(u"realhome"_s);
        const QString runtime = path(u"realrun"_s);
        makeFolder(home, 0755);
        makeFolder(runtime, 0700);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With these variables removed, the child has no test root and no XDG folders except
        // runtime; only HOME, XDG_RUNTIME_DIR and TMPDIR point into the scratch folder.
        for (const char* name : {"PINVARA_TEST_ROOT", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                 "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(u"HOME"_s, home);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"TMPDIR"_s, path(u"tmp"_s));
        QProcess child;
        child.setProcessEnvironment(env);
        // The test binary runs itself with the flag that selects the writeEverywhere child mode.
        child.start(QCoreApplication::applicationFilePath(), {u"--write-everywhere"_s});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList written =
            QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(written.size(), 4);
        for (const QString& file : written) {
            // All four paths, settings, log, temporary file and socket, must lie under a
            // pinvara-test- folder inside the child's TMPDIR.
            QVERIFY2(file.startsWith(path(u"tmp/pinvara-test-"_s)), qPrintable(file));
        }
        QCOMPARE(entries(home), QStringList());
        QCOMPARE(entries(runtime), QStringList());
        QCOMPARE(entries(path(u"tmp"_s)), QStringList()); // the child's scratch folder is gone
    }
};

PINVARA_TEST_MAIN(TestUserDirs)
#include "tst_userdirs.moc"
