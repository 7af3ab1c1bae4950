/*
 * Tests the main window's handling of the account fields: copying box text to the clipboard, timed
 * reveals of masked keys and password, the inactivity lock with its master-password re-entry, and
 * the keep-on-top raise. Each test builds a frmMain, either bare or through accounts::open with
 * rows, and scripts the fixture's host first: modal dialogs, message-box answers, file choices and
 * clipboard text are queued before the handler that meets them is called. Many tests drop the lock
 * through lock() and queue a frmPWconfirm answer through confirmNext. init swaps the bring-to-top
 * call for a counter, and cleanup puts it back before checking the host's report and the dialog
 * flag.
 */
#include "AccountsWindow.h"
#include "TestMain.h"
#include "dialogs/frmImport.h"
#include "dialogs/frmRandomiser.h"
#include "mainwindow/SkinImage.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/adoui/DataGrid.h"
#include "platform/vb/Constants.h"
#include "platform/window/ZOrder.h"
#include "startup/frmPWconfirm.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

class TestFrmMainHandout : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;
    // Counts calls to the bring-to-top hook installed in init, so a raise can be checked without
    // moving real windows; init resets it to zero for each test.
    int raises = 0;

    // The re-entry dialog answers: OK with the text, or Cancel.
    void confirmNext(const QString& typed, bool ok = true)
    {
        // The lambda runs later, when the window opens the dialog, so typed and ok are captured by
        // value; the references would be gone by then.
        fx.host->onModal<frmPWconfirm>(QStringLiteral("frmPWconfirm"), [=](frmPWconfirm& f) {
            // The window is expected to have set gDialogOpen before it shows the re-entry dialog;
            // cleanup then checks that the flag was cleared again.
            QVERIFY(gDialogOpen);
            f.txtPW()->setText(typed);
            // A rejected dialog stands for Cancel. OK is clicked through the button itself, so the
            // dialog's own OK handling runs rather than a plain accept.
            ok ? f.findChild<QPushButton*>(QStringLiteral("OKButton"))->click() : f.reject();
        });
    }

    // Forces the lock at once instead of waiting on the real timer: with the time-out on and set
    // to 1, the single direct Timer2_Timer tick must be enough to lock. A failed QVERIFY here
    // returns only from this helper, but QtTest still records the failure against the test.
    static void lock(frmMain& w)
    {
        gTimeoutOn = true;
        w.m_iTimeout = 1;
        w.InitTimer();
        w.Timer2_Timer();
        QVERIFY(w.m_bLocked);
    }

private slots:
    void init()
    {
        fx.setUp();
        raises = 0;
        // Replaces the real raise with a counter, so timOnTop_Timer can be checked by the count
        // alone.
        window::setBringToTop([this](QWidget*) { ++raises; });
    }
    void cleanup()
    {
        // Torn down before checking, so a failure never leaves the scripted host half-installed.
        const QString report = fx.host->drainReport();
        const bool dialogOpen = gDialogOpen;
        // The hook captures this, so it is cleared before teardown and never outlives the test
        // that set it.
        window::setBringToTop({});
        fx.tearDown();
        QVERIFY2(report.isEmpty(), qPrintable(report));
        QVERIFY(!dialogOpen);
    }

    void copyPutsTheBoxTextOnTheClipboard_data()
    {
        QTest::addColumn<int>("handler");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        // The handler column indexes the member-pointer array built in the test, whose order is
        // account, name, URL, hint, info; so 1 picks cmdName_Click, which is expected to copy
        // txtID.
        QTest::newRow("account") << 0 << "txtAccount" << "Bank";
        QTest::newRow("user id") << 1 << "txtID" << "john.d";
        QTest::newRow("url") << 2 << "txtURL" << "https://b.example";
        QTest::newRow("hint") << 3 << "txtHint" << "two\nlines";
        QTest::newRow("info") << 4 << "txtINFO" << "misc";
        // An empty box must still replace the clipboard, so "previous" has to give way to an empty
        // string.
        QTest::newRow("empty field") << 1 << "txtID" << "";
    }

    void copyPutsTheBoxTextOnTheClipboard()
    {
        // Guards against a copy taking the wrong box, or an empty field leaving the old content.
        QFETCH(int, handler);
        QFETCH(QString, box);
        QFETCH(QString, text);
        frmMain w;
        for (auto* line : w.Frame2->findChildren<QLineEdit*>()) {
            // Every other box gets "other", so a handler copying from the wrong box shows up as
            // "other" on the clipboard instead of the expected text.
            line->setText(line->objectName() == box ? text : QStringLiteral("other"));
        }
        for (auto* multi : w.Frame2->findChildren<QPlainTextEdit*>()) {
            multi->setPlainText(multi->objectName() == box ? text : QStringLiteral("other"));
        }
        // Seeds the clipboard with text, so the empty-field row can tell an empty copy apart from
        // no copy at all.
        fx.host->clipboardSetText(QStringLiteral("previous"));
        void (frmMain::*copy[])() = { &frmMain::cmdAccount_Click, &frmMain::cmdName_Click,
            &frmMain::cmdURL_Click, &frmMain::cmdHint_Click, &frmMain::cmdInfo_Click };
        (w.*copy[handler])();
        QCOMPARE(fx.host->clipboardText(), text);
    }

    void twoRevealsAreMaskedTogether()
    {
        // Guards against a revealed key staying in clear, or a second reveal escaping the mask.
        frmMain w;
        // Peek time is in seconds, and the timer is set in milliseconds: 30 gives the interval of
        // 30000 checked below.
        gPeekTime = 30;
        const QList<QLineEdit*> masked { w.txtPW, w.txtKey1, w.txtKey2, w.txtKey3, w.txtKey4 };
        for (QLineEdit* box : masked) {
            box->setText(QStringLiteral("secret"));
        }
        QCOMPARE(w.txtKey2->displayText(), QStringLiteral("******"));
        // Two reveals in a row: the key, then the password. Both must show in clear and share one
        // Timer1, so a single tick masks all five boxes.
        w.cmdKey2_Click();
        w.cmdSP_Click();
        QCOMPARE(w.txtKey2->displayText(), QStringLiteral("secret"));
        QCOMPARE(w.txtPW->displayText(), QStringLiteral("secret"));
        QCOMPARE(w.Timer1->interval(), 30000);
        // Calls the tick directly rather than waiting 30 s; after it every masked box is back to
        // Password mode and the timer is stopped.
        w.Timer1_Timer();
        for (QLineEdit* box : masked) {
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        }
        QVERIFY(!w.Timer1->isActive());
    }

    void aPeekEndsWithItsAccount_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("masked");
        QTest::newRow("another row of the grid") << "grid" << true;
        QTest::newRow("Add New") << "add" << true;
        QTest::newRow("a filter") << "filter" << true;
        // A sort reorders rows but leaves Alpha current, so the peek goes on and Timer1 keeps
        // running; every other move changes the account and must mask at once.
        QTest::newRow("a sort keeps the account") << "sort" << false;
    }

    void aPeekEndsWithItsAccount()
    {
        // Guards against the next account's password and keys showing in clear because a peek
        // on another account had not run out.
        QFETCH(QString, move);
        QFETCH(bool, masked);
        auto w = accounts::open(fx,
            { QStringLiteral("Alpha|a|i|pa"), QStringLiteral("Bravo|b|i|pb"),
                QStringLiteral("Charlie|c|i|pc") });
        gPeekTime = 30;
        w->cmdKey3_Click();
        w->cmdSP_Click();
        QCOMPARE(w->txtPW->displayText(), QStringLiteral("pa"));
        if (move == u"grid") {
            accounts::selectRow(*w, 1);
        } else if (move == u"add") {
            w->cmdAdd_Click();
        } else if (move == u"filter") {
            w->txtFilter->setText(QStringLiteral("B"));
            w->cmdFilter_Click();
        } else {
            w->DataGrid1_HeadClick(0);
        }
        // The moves other than a sort must leave a different account current, so Alpha being
        // current and the boxes staying in clear go together.
        QCOMPARE(accounts::current(*w) == u"Alpha", !masked);
        for (QLineEdit* box : { w->txtPW, w->txtKey3 }) {
            QCOMPARE(box->echoMode() == QLineEdit::Password, masked);
        }
        QCOMPARE(w->Timer1->isActive(), !masked);
        // The password reveal copied its text, and moving to another account does not clear the
        // clipboard.
        QCOMPARE(fx.host->clipboardText(), QStringLiteral("pa"));
    }

    void peekTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("traps");
        QTest::newRow("1 second, ended by the real timer") << 1 << 0;
        // The milliseconds no longer fit 16 bits: 33 * 1000 = 33000, which is above 32767, so the
        // fixture counts one trap and no timer is started.
        QTest::newRow("33 seconds overflow 16 bits") << 33 << 1;
    }

    void peekTime()
    {
        // Guards against a peek that never ends, or an overflowing one becoming another time.
        QFETCH(int, seconds);
        QFETCH(int, traps);
        frmMain w;
        // Stored as int16_t, the type the overflow row depends on.
        gPeekTime = int16_t(seconds);
        w.txtKey4->setText(QStringLiteral("k4"));
        w.cmdKey4_Click();
        QCOMPARE(fx.traps, traps);
        // Even when the interval overflows, the key is still copied and shown in clear; only the
        // timer that would mask it is missing.
        QCOMPARE(fx.host->clipboardText(), QStringLiteral("k4"));
        QCOMPARE(w.txtKey4->echoMode(), QLineEdit::Normal);
        QCOMPARE(w.Timer1->isActive(), traps == 0);
        if (traps == 0) {
            // With 1 s the real Timer1 has to fire; waiting up to 3 s leaves room for a slow event
            // loop.
            QTRY_COMPARE_WITH_TIMEOUT(w.txtKey4->echoMode(), QLineEdit::Password, 3000);
        }
    }

    void timeOut_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on: a real tick locks") << true;
        QTest::newRow("off: never locks") << false;
    }

    void timeOut()
    {
        // Guards against a time-out that never ticks, a lock leaving data in view, or one when off.
        QFETCH(bool, on);
        frmMain w;
        gTimeoutOn = on;
        // A 30 ms tick with a time-out of 2 lets the real Timer2 run out within the 3 s wait
        // instead of minutes.
        w.m_lTickMs = 30;
        w.m_iTimeout = 2;
        w.InitTimer();
        // Timer2 must stop in both rows; only the on row may lock as well.
        QTRY_VERIFY_WITH_TIMEOUT(!w.Timer2->isActive(), 3000);
        QCOMPARE(w.m_bLocked, on);
        // A lock hides the detail frame and the grid and shows the password button in their place;
        // with the time-out off, all three are left as they were.
        QCOMPARE(w.Frame2->isHidden(), on);
        QCOMPARE(w.DataGrid1->isHidden(), on);
        QCOMPARE(w.cmdPassword->isHidden(), !on);
        QCOMPARE(w.panelText(1) == u"SECURITY TIME OUT! ...REFRESH PASSWORD!", on);
    }

    void unlock_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("caps");
        QTest::addColumn<QStringList>("boxes");
        const QString mismatch = QStringLiteral("Password did not match!");
        const QString invalid = QStringLiteral("Invalid Password, try again!");
        const QString beware = invalid + QStringLiteral("\r\n\r\nBEWARE your CAPS key is ON!");
        QTest::newRow("right") << "Secret#1" << true << false << QStringList();
        // A wrong entry gives two boxes: the mismatch, then the retry prompt, which also carries
        // the CAPS warning when caps lock is reported on.
        QTest::newRow("wrong") << "secret#1" << true << false << QStringList { mismatch, invalid };
        QTest::newRow("wrong, caps on") << "SECRET#1" << true << true << QStringList { mismatch, beware };
        // Cancel skips the mismatch box but still shows the retry prompt, and the window stays
        // locked.
        QTest::newRow("cancelled") << "Secret#1" << false << false << QStringList { invalid };
    }

    void unlock()
    {
        // Guards against a wrong or cancelled password unlocking, or the boxes not telling why.
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(bool, caps);
        QFETCH(QStringList, boxes);
        frmMain w;
        lock(w);
        fx.host->setCapsLock(caps);
        confirmNext(typed, ok);
        // One OK is queued for each expected box, so the scripted host can answer every message
        // the unlock attempt shows.
        for (int i = 0; i < boxes.size(); ++i) {
            fx.host->answerNext(vb::vbOK);
        }
        // Clicked through the real button, so the signal wiring is checked along with the handler.
        w.findChild<QPushButton*>(QStringLiteral("cmdPassword"))->click();
        QStringList shown;
        for (const auto& m : fx.host->messages()) {
            shown << m.text;
        }
        QCOMPARE(shown, boxes);
        // An unlock shows no box and restarts Timer2; any box means the lock holds and the
        // time-out timer stays stopped.
        QCOMPARE(w.m_bLocked, !boxes.isEmpty());
        QCOMPARE(w.Frame2->isHidden(), !boxes.isEmpty());
        QCOMPARE(w.cmdPassword->isHidden(), boxes.isEmpty());
        QCOMPARE(w.Timer2->isActive(), boxes.isEmpty());
    }

    void theReentryBoxTakesTheTypingEveryTime_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("OK clicked") << "OKButton";
        QTest::newRow("Cancel clicked") << "CancelButton";
    }

    void theReentryBoxTakesTheTypingEveryTime()
    {
        // Guards against the reused dialog coming back with the focus on the button clicked
        // last time, so that the typing is lost and Enter answers with an empty box.
        QFETCH(QString, clicked);
        frmMain w;
        w.show();
        // Answered first by a click on the button, then by Enter in whatever has the focus.
        for (const QString& button : { clicked, QString() }) {
            // The window takes the activation back between showings, as under a desktop.
            w.activateWindow();
            // The main window has to be active before the dialog opens, so the dialog's focus
            // comes from its own activation and not from the last showing.
            QTRY_VERIFY(QApplication::activeWindow() == &w);
            fx.host->onModal<frmPWconfirm>(QStringLiteral("frmPWconfirm"), [=](frmPWconfirm& f) {
                QTRY_VERIFY(QApplication::activeWindow() == &f);
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus != nullptr);
                // Types into whatever holds the focus, so the test passes only if the password box
                // has it.
                QTest::keyClicks(focus, QStringLiteral("Secret#1"));
                if (button.isEmpty()) {
                    QTest::keyClick(focus, Qt::Key_Return);
                } else {
                    QTest::mouseClick(f.findChild<QPushButton*>(button), Qt::LeftButton);
                }
            });
            // Only a Cancel click gives false; OK and Enter both return true, since the right
            // password is typed.
            QCOMPARE(w.ConfirmPassword(), button != u"CancelButton");
        }
    }

    void revealWhileLocked_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    void revealWhileLocked()
    {
        // Guards against a locked window handing out a key without the master password.
        QFETCH(bool, confirmed);
        frmMain w;
        gPeekTime = 5;
        w.txtKey3->setText(QStringLiteral("k3"));
        lock(w);
        // Set first so the refused row can show that the clipboard ends up empty, not on the
        // earlier text.
        fx.host->clipboardSetText(QStringLiteral("previous"));
        confirmNext(QStringLiteral("Secret#1"), confirmed);
        w.cmdKey3_Click();
        // A confirmed reveal also lifts the lock and shows the frame; a refused one hands out
        // nothing and stays locked.
        QCOMPARE(fx.host->clipboardText(), confirmed ? QStringLiteral("k3") : QString());
        QCOMPARE(w.m_bLocked, !confirmed);
        QCOMPARE(w.txtKey3->echoMode(), confirmed ? QLineEdit::Normal : QLineEdit::Password);
        QCOMPARE(w.Frame2->isHidden(), !confirmed);
    }

    void optionsWhileLockedAskForTheMasterPassword_data()
    {
        QTest::addColumn<bool>("lockedWhileUp");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("timeoutOff");
        QTest::newRow("locked, cancelled") << false << false << false;
        QTest::newRow("locked, confirmed") << false << true << false;
        QTest::newRow("locked, confirmed, time-out off") << false << true << true;
        QTest::newRow("locked while they are up, cancelled") << true << false << false;
        QTest::newRow("locked while they are up, confirmed, time-out off") << true << true << true;
        // Use with the time-out turned off is refused at the password prompt; nothing is stored
        // and the dialog stays up until Cancel, which asks once more.
        QTest::newRow("locked while they are up, Use refused") << true << false << true;
    }

    void optionsWhileLockedAskForTheMasterPassword()
    {
        // Guards against the options toolbar button lifting the lock without the master
        // password, or leaving the panes hidden for good once it was given.
        QFETCH(bool, lockedWhileUp);
        QFETCH(bool, confirmed);
        QFETCH(bool, timeoutOff);
        frmMain w;
        // Locked beforehand: the options command asks for the master password first, and the
        // options dialog is scripted only when that answer is OK.
        if (!lockedWhileUp) {
            lock(w);
            confirmNext(QStringLiteral("Secret#1"), confirmed);
        }
        if (confirmed || lockedWhileUp) {
            fx.host->onModal(QStringLiteral("frmOptions"), [&](QWidget& options) {
                if (lockedWhileUp) {
                    // The lock falls with the dialog open, so the next Use or Cancel click meets
                    // the re-entry queued just below.
                    lock(w);
                    confirmNext(QStringLiteral("Secret#1"), confirmed);
                }
                // Unticked only when Use is clicked, so gTimeoutOn turns false only where a
                // confirmed Use stores it.
                options.findChild<QCheckBox*>(QStringLiteral("chkTimeout"))->setChecked(!timeoutOff);
                options.findChild<QPushButton*>(timeoutOff ? QStringLiteral("cmdUse")
                                                           : QStringLiteral("cmdCancel"))
                    ->click();
                // Use refused stores nothing and leaves the dialog up.
                if (options.isVisible()) {
                    confirmNext(QStringLiteral("Secret#1"), false);
                    options.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                }
            });
        }
        w.mnuViewOptions_Click();
        // Only a confirmed Use with the time-out box unticked turns the time-out off; every other
        // row leaves it on.
        QCOMPARE(gTimeoutOn, !(timeoutOff && confirmed));
        QCOMPARE(w.m_bLocked, !confirmed);
        QCOMPARE(w.Frame2->isHidden(), !confirmed);
        QCOMPARE(w.DataGrid1->isHidden(), !confirmed);
        QCOMPARE(w.cmdPassword->isHidden(), confirmed);
        QCOMPARE(w.panelText(1) == frmMain::kLockedText, !confirmed);
    }

    void fileCommandsWhileLocked_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("given");
        QTest::newRow("new, refused") << "mnuNewDB" << false;
        QTest::newRow("open, refused") << "mnuFileOpen" << false;
        QTest::newRow("open with password image, refused") << "imgTBunlock" << false;
        QTest::newRow("save as image, refused") << "imgTBsave" << false;
        QTest::newRow("close image, refused") << "imgTBclose" << false;
        QTest::newRow("close image, given") << "imgTBclose" << true;
    }

    void fileCommandsWhileLocked()
    {
        // Guards against the toolbar or the menu commands opening, emptying or closing data
        // files behind the lock without the master password.
        QFETCH(QString, command);
        QFETCH(bool, given);
        auto w = accounts::open(fx, { QStringLiteral("Bank|b.example") });
        lock(*w);
        // One re-entry is queued for each command: the window is locked, so the command asks
        // before doing anything.
        confirmNext(QStringLiteral("Secret#1"), given);
        if (command == u"mnuNewDB") {
            w->mnuNewDB_Click();
        } else if (command == u"mnuFileOpen") {
            w->mnuFileOpen_Click();
        } else {
            // The toolbar images go through the shared image handler, found by object name.
            w->img_Click(w->findChild<SkinImage*>(command));
        }
        QCOMPARE(w->m_bLocked, !given);
        QCOMPARE(w->Frame2->isHidden(), !given);
        QCOMPARE(w->cmdPassword->isHidden(), given);
        // Only a given password lets a command run; here only the close row has one, and its
        // connection is gone. Refused commands leave the file open.
        QCOMPARE(w->Adodc1->Recordset()->ActiveConnection() == nullptr, given);
        QCOMPARE(w->panelText(1),
            given ? QStringLiteral("No Data File Loaded.") : frmMain::kLockedText);
    }

    void aDialogAnsweredAfterTheLockFellNeedsThePassword_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("given");
        for (const char* c : {"generator", "printer dialog", "new", "new over a file", "save as",
                 "open", "open with password", "password for open"}) {
            QTest::newRow(c) << c << false;
        }
        for (const char* c : {"generator", "printer dialog", "new over a file", "open"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, given").arg(c))) << c << true;
        }
    }

    void aDialogAnsweredAfterTheLockFellNeedsThePassword()
    {
        // Guards against an answer given in a dialog that was up when the lock fell storing,
        // printing, writing or opening anything without the master password.
        QFETCH(QString, command);
        QFETCH(bool, given);
        auto w = accounts::open(fx, { QStringLiteral("Bank|b.example") });
        // The open data file, kept so its bytes can be compared before and after.
        const QString data = gDBpath;
        const QString other = fx.path(QStringLiteral("other.pnv"));
        testdata::writePlainFile(other, { QStringLiteral("Other|o.example") });
        const QString target
            = command == u"new over a file" ? other : fx.path(QStringLiteral("target.pnv"));
        const bool opens = command.contains(u"open");
        // Open and new commands start from a closed file, so they are the ones to bring a file in.
        if (opens || command.startsWith(u"new")) {
            w->mnuFileClose_Click();
        }
        gHideNewFileInfo = true;
        const auto lockNow = [&] { lock(*w); };
        // Snapshot of every effect a command could have: both files' bytes, whether the target
        // exists, how many printed files really exist, and gDBpath. A refused answer must leave it
        // equal.
        const auto state = [&] {
            QStringList printed = fx.host->printedFiles();
            // A print recorded by the host counts only if its file was really written.
            printed.removeIf([](const QString& pdf) { return !QFileInfo::exists(pdf); });
            return QVariantList { testdata::fileBytes(data), testdata::fileBytes(other),
                QFileInfo::exists(target), printed.size(), gDBpath };
        };
        const QVariantList before = state();
        if (command == u"generator") {
            fx.host->onModal<frmRandomiser>(QStringLiteral("frmRandomiser"), [&](frmRandomiser& r) {
                lockNow();
                r.findChild<QLineEdit*>(QStringLiteral("txtRandom"))->setText(QStringLiteral("N3w"));
                r.cmdAccept_Click();
            });
        } else if (command == u"printer dialog") {
            // Queued ahead of the re-entry at the end, so this OK is taken first; the lock falls
            // only later, under the printer dialog.
            confirmNext(QStringLiteral("Secret#1"));
            fx.host->onModal(QStringLiteral("DataReport1"), [&](QWidget& report) {
                // The printer dialog accepts and runs lockNow, so the lock falls between the
                // choice and the actual print.
                fx.host->printerDialogNext(true, lockNow);
                for (QAction* a : report.findChildren<QAction*>()) {
                    if (a->text() == u"Print") {
                        a->trigger();
                    }
                }
                report.hide();
            });
        } else {
            if (command.contains(u"password")) {
                fx.host->onModal<frmImport>(QStringLiteral("frmImport"), [=](frmImport& f) {
                    if (command == u"password for open") {
                        lockNow();
                    }
                    f.txtPassword()->setText(QStringLiteral("other"));
                    f.cmdOK_Click();
                });
            }
            // The lock falls under the overwrite question, or else under the file dialog.
            const bool over = command == u"new over a file";
            // No file dialog is scripted for this row: the lock fell in the password dialog, so a
            // refused re-entry must stop before a file is chosen.
            if (command != u"password for open") {
                fx.host->fileNext(
                    opens ? other : target, 1, over ? std::function<void()>() : lockNow);
            }
            if (over) {
                fx.host->answerNext(vb::vbYes, lockNow);
            }
        }
        // The single re-entry the late lock triggers; its answer decides whether the dialog's
        // answer may take effect.
        confirmNext(QStringLiteral("Secret#1"), given);
        const QHash<QString, void (frmMain::*)()> handlers { { "generator", &frmMain::cmdRP_Click },
            { "printer dialog", &frmMain::mnuFilePrint_Click }, { "new", &frmMain::mnuNewDB_Click },
            { "new over a file", &frmMain::mnuNewDB_Click },
            { "save as", &frmMain::mnuFileSaveAs_Click }, { "open", &frmMain::mnuFileOpen_Click },
            { "open with password", &frmMain::mnuOpenSpecial_Click },
            { "password for open", &frmMain::mnuOpenSpecial_Click } };
        (w.get()->*handlers.value(command))();
        // Given lifts the lock and lets the command change the state; refused keeps both.
        QCOMPARE(w->m_bLocked, !given);
        QCOMPARE(state() != before, given);
        // A refused open must also leave no other password stored.
        QVERIFY(given || gOpenPassword.isEmpty());
    }

    void aLockUnderAFileDialogKeepsThePanesHidden()
    {
        // Guards against a file dialog answered after the lock fell showing the filter, grid or
        // a count without the master password.
        frmMain w;
        const QString file = fx.path(QStringLiteral("late.pnv"));
        testdata::writePlainFile(file, { QStringLiteral("Bank|b.example") });
        // The lock falls after the file is chosen but before the window acts on it.
        fx.host->fileNext(file, 1, [&] { lock(w); });
        confirmNext(QStringLiteral("Secret#1"), false);
        w.mnuFileOpen_Click();
        // No recordset at all: the refused re-entry keeps the chosen file from being opened.
        QVERIFY(w.Adodc1->Recordset() == nullptr);
        const QList<QWidget*> panes { w.Frame2, w.Frame3, w.DataGrid1 };
        for (QWidget* pane : panes) {
            QVERIFY(pane->isHidden());
        }
        QCOMPARE(w.panelText(1), frmMain::kLockedText);
        // The panes come back only once the password button gets the right password.
        confirmNext(QStringLiteral("Secret#1"));
        w.cmdPassword_Click();
        QVERIFY(!w.Frame2->isHidden() && !w.DataGrid1->isHidden());
    }

    void keepOnTopHoldsOffWhileADialogIsUp()
    {
        // Guards against the window raised over its own dialog, or the raise cycle stopping.
        frmMain w;
        // The cycle starts at 1 s; after a raise it goes to 2 s, and while another window has the
        // focus it goes to 5 s.
        QCOMPARE(w.timOnTop->interval(), 1000);
        gKeepOnTop = true;
        w.timOnTop_Timer();
        QCOMPARE(raises, 1);
        QCOMPARE(w.timOnTop->interval(), 2000);
        // The window losing the focus to another window holds the next raise off.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(w.timOnTop->interval(), 5000);
        // The tick fires while the window's own re-entry dialog is up, so it must not raise, yet
        // the timer must stay active for later cycles.
        fx.host->onModal<frmPWconfirm>(QStringLiteral("frmPWconfirm"), [&w](frmPWconfirm& f) {
            w.timOnTop_Timer();
            f.reject();
        });
        QVERIFY(!w.ConfirmPassword());
        QCOMPARE(raises, 1);
        QVERIFY(w.timOnTop->isActive());
        // A message box holds it off too, though no flag is raised around one.
        QDialog box;
        // Application-modal, like a message box, so the window is held off just as it is under its
        // own dialog.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        w.timOnTop_Timer();
        QCOMPARE(raises, 1);
    }

    void theRandomPasswordIsSavedAtOnce()
    {
        // Guards against a generated password shown but never written to the file.
        frmMain w;
        gDBpath = fx.path(QStringLiteral("rp.pnv"));
        testdata::writeEncryptedFile(gDBpath, { QStringLiteral("Alpha|u|i|old") },
            QStringLiteral("Secret#1R7305"));
        // An empty password is given, so the connection is expected to open the file with the
        // password it was just written with.
        QVERIFY(w.DBconnect(QString()));
        fx.host->onModal<frmRandomiser>(QStringLiteral("frmRandomiser"), [](frmRandomiser& r) {
            r.findChild<QLineEdit*>(QStringLiteral("txtRandom"))->setText(QStringLiteral("N3wPass"));
            r.cmdAccept_Click();
        });
        w.cmdRP_Click();
        QCOMPARE(w.txtPW->text(), QStringLiteral("N3wPass"));
        auto c = std::make_shared<ado::Connection>();
        // Opens a new, separate connection, so the check reads what was written to the file, not
        // what the window holds.
        c->Open(frmMain::connectionString(gDBpath, QStringLiteral("Secret#1R7305")));
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from tblAccount"), c);
        // The file holds one row, so the first record is Alpha, which must now carry the generated
        // password.
        QCOMPARE(rs.Fields(QStringLiteral("Password")).Value(), QStringLiteral("N3wPass"));
    }
};

PINVARA_TEST_MAIN(TestFrmMainHandout)
#include "tst_frmMain_handout.moc"
