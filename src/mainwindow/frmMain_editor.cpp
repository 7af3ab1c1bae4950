// The account editor: the bound boxes, adding and deleting accounts, and the notice.
#include "mainwindow/frmMain.h"

#include "errortrace/Proc.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Recordset.h"
#include "platform/adoui/DataControl.h"
#include "platform/adoui/DataGrid.h"
#include "platform/adoui/FieldBinding.h"
#include "platform/adoui/KeyPress.h"
#include "platform/host/Host.h"
#include "platform/vb/Constants.h"
#include "startup/Globals.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The error heading shared by the traps of the add and delete commands.
const QString kGeneralError = QStringLiteral("GENERAL ERROR!");

// Builds the panel text from RecordCount: a recordset with 12 rows gives "12 Accounts stored.".
// Callers reach it only after dataFileOpen has confirmed an open recordset.
QString storedText(const ado::Recordset* rs)
{
    return QString::number(rs->RecordCount()) + QStringLiteral(" Accounts stored.");
}

// Empties a box of either editor widget kind and leaves any other widget untouched. Emptying a box
// that held text emits its textChanged, so the Change handler wired in connectEditor also runs.
void clearBox(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(QString());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(QString());
    }
}

} // namespace

// Wires every editor box to its Change handler, and every box but the info box to its KeyPress
// handler, from one table. It then wires the add and delete buttons, found by object name inside
// Frame2. Calling it a second time would connect each textChanged handler twice.
void frmMain::connectEditor()
{
    // One row per box: the widget and pointers to its two member handlers, so that a single loop
    // connects all fourteen boxes.
    const struct
    {
        QWidget* box;
        void (frmMain::*change)();
        void (frmMain::*keyPress)(int&);
    } boxes[] = { { txtAccount, &frmMain::txtAccount_Change, &frmMain::txtAccount_KeyPress },
        { txtURL, &frmMain::txtURL_Change, &frmMain::txtURL_KeyPress },
        { txtID, &frmMain::txtID_Change, &frmMain::txtID_KeyPress },
        { txtPW, &frmMain::txtPW_Change, &frmMain::txtPW_KeyPress },
        { txtHint, &frmMain::txtHint_Change, &frmMain::txtHint_KeyPress },
        { txtKey1Label, &frmMain::txtKey1Label_Change, &frmMain::txtKey1Label_KeyPress },
        { txtKey1, &frmMain::txtKey1_Change, &frmMain::txtKey1_KeyPress },
        { txtKey2Label, &frmMain::txtKey2Label_Change, &frmMain::txtKey2Label_KeyPress },
        { txtKey2, &frmMain::txtKey2_Change, &frmMain::txtKey2_KeyPress },
        { txtKey3Label, &frmMain::txtKey3Label_Change, &frmMain::txtKey3Label_KeyPress },
        { txtKey3, &frmMain::txtKey3_Change, &frmMain::txtKey3_KeyPress },
        { txtKey4Label, &frmMain::txtKey4Label_Change, &frmMain::txtKey4Label_KeyPress },
        { txtKey4, &frmMain::txtKey4_Change, &frmMain::txtKey4_KeyPress },
        // Enter in the info box starts a new line: it has no KeyPress handler.
        { txtINFO, &frmMain::txtINFO_Change, nullptr } };
    for (const auto& b : boxes) {
        // The pointer is copied so the lambda captures it by value. The table is local to this
        // call and is gone by the time any signal fires.
        const auto change = b.change;
        // Single-line and multi-line boxes have different textChanged signals, so the widget's
        // kind decides which one is connected. A widget of any other kind gets no Change
        // connection.
        if (auto* line = qobject_cast<QLineEdit*>(b.box)) {
            connect(line, &QLineEdit::textChanged, this, [this, change] { (this->*change)(); });
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(b.box)) {
            connect(
                plain, &QPlainTextEdit::textChanged, this, [this, change] { (this->*change)(); });
        }
        if (b.keyPress != nullptr) {
            const auto keyPress = b.keyPress;
            // The key arrives by reference, so a handler that sets it to 0 drops the keystroke.
            adoui::onKeyPress(b.box, [this, keyPress](int& key) { (this->*keyPress)(key); });
        }
    }
    connect(Frame2->findChild<QPushButton*>(QStringLiteral("cmdAdd")), &QPushButton::clicked, this,
        [this] { cmdAdd_Click(); });
    connect(Frame2->findChild<QPushButton*>(QStringLiteral("cmdClear")), &QPushButton::clicked,
        this, [this] { cmdClear_Click(); });
}

void frmMain::DisplayInfo()
{
    cw::Proc proc(kModule, QStringLiteral("Sub DisplayInfo"));
    cw::LocalTrap trap(QStringLiteral("DisplayInfo Error:"), QStringLiteral("DISPLAY INFO ERROR!"),
        { ado::errObjectClosed });
    // The notice box keeps one line per CR LF of its text.
    const auto notice = [this](const QString& text) {
        txtDataInform->setPlainText(
            QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        txtDataInform->show();
    };
    // Fetched before the tests but used only after dataFileOpen has confirmed a recordset with an
    // active connection.
    ado::Recordset* rs = Adodc1->Recordset();
    // The order matters: storedCount is asked only of an open file. The second message can
    // therefore appear only when a file is loaded.
    if (trap.test([&] { return !dataFileOpen(); })) {
        trap([&] {
            notice(QStringLiteral("NO DATA FILE LOADED\r\nPlease OPEN or create a NEW data file."));
        });
    } else if (trap.test([&] { return rs->storedCount() == 0; })) {
        // Counted whatever the filter: a filter that shows none leaves the file's accounts
        // stored all the same.
        trap([&] {
            notice(QStringLiteral(
                "NO RECORDS STORED\r\nClick the ADD NEW button to\r\ncreate the first record."));
        });
    } else {
        // Nothing to report, so the notice box is hidden. It reappears at the next call that finds
        // no file or no accounts.
        trap([&] { txtDataInform->hide(); });
    }
}

// Acts only while no data file is open, and returns at once otherwise. It empties every bound box
// after a Close.
void frmMain::RefreshTextControls()
{
    cw::Proc proc(kModule, QStringLiteral("Sub RefreshTextControls"));
    proc.run([&] {
        if (dataFileOpen()) {
            return;
        }
        // Unbound while emptied, so that nothing of the closed file stays on show and the
        // empty texts reach no row; bound again for the next file.
        for (QWidget* box : { static_cast<QWidget*>(txtAccount), static_cast<QWidget*>(txtPW),
                 static_cast<QWidget*>(txtURL), static_cast<QWidget*>(txtID),
                 static_cast<QWidget*>(txtHint), static_cast<QWidget*>(txtINFO),
                 static_cast<QWidget*>(txtKey1Label), static_cast<QWidget*>(txtKey1),
                 static_cast<QWidget*>(txtKey2Label), static_cast<QWidget*>(txtKey2),
                 static_cast<QWidget*>(txtKey3Label), static_cast<QWidget*>(txtKey3),
                 static_cast<QWidget*>(txtKey4Label), static_cast<QWidget*>(txtKey4) }) {
            // Every binding whose box matches is detached, the box is emptied, and the binding is
            // reattached to Adodc1.
            for (adoui::FieldBinding* binding : std::as_const(m_bindings)) {
                if (binding->box() == box) {
                    binding->setDataSource(nullptr);
                    clearBox(box);
                    binding->setDataSource(Adodc1);
                }
            }
        }
    });
}

// Starts a new account: settles any pending edit of the current row, calls AddNew, calls
// UpdateTools(false), puts focus in the account box, then refreshes the panel count and the
// notice.
void frmMain::cmdAdd_Click()
{
    cw::Proc proc(kModule, QStringLiteral("Sub cmdAdd_Click"));
    cw::LocalTrap trap(QStringLiteral("General Error 4:"), kGeneralError, { ado::errObjectClosed });
    if (!dataFileOpen()) {
        return;
    }
    ado::Recordset* rs = Adodc1->Recordset();
    // Only on a current row can an edit be pending; at BOF or EOF the loop below is skipped.
    if (trap.test([&] { return !rs->IsBOF() && !rs->IsEOF(); })) {
        // A pending edit, then a pending new row, is saved when it names its account and is
        // otherwise dropped by rebuilding the recordset.
        for (const int pending : { ado::adEditInProgress, ado::adEditAdd }) {
            if (trap.test([&] { return rs->EditMode() == pending; })) {
                // Only the account box decides. For example, a new row with just a URL typed is
                // not saved; the Refresh discards it.
                if (trap.test([&] { return !txtAccount->text().isEmpty(); })) {
                    trap([&] { rs->Update(); });
                } else {
                    trap([&] { Adodc1->Refresh(); });
                }
            }
        }
    }
    // AddNew runs whether or not anything was pending, including on a file with no rows.
    trap([&] { rs->AddNew(); });
    trap([&] { UpdateTools(false); });
    trap([&] {
        // Focus is moved only to a box that can take it.
        if (txtAccount->isEnabled() && txtAccount->isVisible()) {
            txtAccount->setFocus();
        }
    });
    // The count and the notice are updated after AddNew, so both reflect the recordset with the
    // new row started.
    trap([&] { setPanelText(1, storedText(rs)); });
    trap([&] { DisplayInfo(); });
}

// Deletes the current account, or, if a new row is still being typed, cancels that row instead of
// deleting anything.
void frmMain::cmdClear_Click()
{
    cw::Proc proc(kModule, QStringLiteral("Sub cmdClear_Click"));
    cw::LocalTrap trap(QStringLiteral("General Error 5:"), kGeneralError, { ado::errObjectClosed });
    if (!dataFileOpen()) {
        return;
    }
    ado::Recordset* rs = Adodc1->Recordset();
    // With no current row there is nothing to delete; only the notice is brought up to date.
    if (trap.test([&] { return rs->IsBOF() || rs->IsEOF(); })) {
        trap([&] { DisplayInfo(); });
        return;
    }
    if (trap.test([&] { return rs->EditMode() == ado::adEditAdd; })) {
        trap([&] { rs->CancelUpdate(); });
        // After the Refresh rebuilds the recordset, the order chosen in DataGrid1_HeadClick is
        // restored from gSortCol and gSortDir, where 1 means ascending and 2 descending. For
        // example, gSortDir 2 on the URL column gives "URL DESC"; gSortDir 0 leaves no sort.
        trap([&] { Adodc1->Refresh(); });
        if (gSortDir > 0) {
            trap([&] {
                const QString field = DataGrid1->Columns().Item(gSortCol).DataField();
                rs->setSort(gSortDir == 1 ? field : field + QStringLiteral(" DESC"));
            });
        }
        trap([&] { setPanelText(1, storedText(rs)); });
        trap([&] { DisplayInfo(); });
    } else if (trap.test([&] { return rs->RecordCount() > 0; })) {
        trap([&] { rs->Delete(); });
        // Moves off the deleted row before DisplayInfo and the panel text, so both see the state
        // after the delete.
        trap([&] { leaveDeletedAccount(*rs); });
        trap([&] { DisplayInfo(); });
        trap([&] { setPanelText(1, storedText(rs)); });
    }
}

void frmMain::leaveDeletedAccount(ado::Recordset& rs)
{
    // A deleted account left in the editor would take typing that no row keeps: the next
    // account becomes current (the one before it after the last), and with none left the
    // boxes are emptied and disabled.
    if (rs.EditMode() != ado::adEditDelete) {
        return; // the delete failed: the account stays as it was
    }
    // For example, deleting the last of three rows: MoveNext reaches EOF and RecordCount is 2, so
    // MoveLast lands on the new last row. Deleting the only row leaves RecordCount at 0, so no
    // move is made and the tools are updated instead.
    rs.MoveNext();
    if (rs.IsEOF() && rs.RecordCount() > 0) {
        rs.MoveLast();
    }
    if (rs.RecordCount() == 0) {
        UpdateTools(false);
    }
}

// The menu entry runs the same command as the add button, inside its own Proc.
void frmMain::mnuAddEntry_Click()
{
    cw::Proc proc(kModule, QStringLiteral("Sub mnuAddEntry_Click"));
    proc.run([&] { cmdAdd_Click(); });
}

// The menu entry runs the same command as the delete button.
void frmMain::mnuDeleteEntry_Click()
{
    cw::Proc proc(kModule, QStringLiteral("Sub mnuDeleteEntry_Click"));
    proc.run([&] { cmdClear_Click(); });
}

// ---- The boxes' Change handlers: any change restarts the security time-out ----

void frmMain::restartTimeout()
{
    // While m_bLocked is set, changes to the boxes do not call InitTimer.
    if (!m_bLocked) {
        InitTimer();
    }
}

// Every Change handler below only calls restartTimeout, wrapped in a Proc named for that handler.
void frmMain::txtAccount_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtAccount_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtURL_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtURL_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtID_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtID_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtPW_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtPW_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtHint_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtHint_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtINFO_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtINFO_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey1_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey1_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey2_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey2_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey3_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey3_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey4_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey4_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey1Label_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey1Label_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey2Label_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey2Label_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey3Label_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey3Label_Change"));
    proc.run([&] { restartTimeout(); });
}

void frmMain::txtKey4Label_Change()
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey4Label_Change"));
    proc.run([&] { restartTimeout(); });
}

// ---- The boxes' KeyPress handlers: Enter moves on to the next box ----

void frmMain::enterMovesOn(int& KeyAscii)
{
    // Enter is swallowed by setting KeyAscii to 0, and a Tab is sent instead, so focus moves to
    // the next box in tab order.
    if (KeyAscii == vb::vbKeyReturn) {
        KeyAscii = 0;
        host::host().sendKeys(this, QStringLiteral("{tab}"));
    }
}

// Every KeyPress handler below passes KeyAscii through by reference, so the 0 set by enterMovesOn
// reaches the caller and the Enter is dropped.
void frmMain::txtAccount_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtAccount_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtURL_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtURL_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtID_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtID_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtPW_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtPW_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtHint_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtHint_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtKey1_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey1_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtKey2_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey2_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtKey3_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey3_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtKey4_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey4_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtKey1Label_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey1Label_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtKey2Label_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey2Label_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

void frmMain::txtKey3Label_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey3Label_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}

// The label boxes move on with Enter just as the value boxes do; only the info box keeps Enter as
// a new line.
void frmMain::txtKey4Label_KeyPress(int& KeyAscii)
{
    cw::Proc proc(kModule, QStringLiteral("Sub txtKey4Label_KeyPress"));
    proc.run([&] { enterMovesOn(KeyAscii); });
}
