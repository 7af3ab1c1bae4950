#include "ScriptedHost.h"
#include "TestMain.h"
#include "dialogs/frmImport.h"
#include "platform/vb/Constants.h"

#include <QLineEdit>
#include <QPushButton>

class TestFrmImport : public QObject
{
    Q_OBJECT

private slots:
    void aShortPasswordIsSelectedForTheNextTry_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("Enter in the box") << false;
        QTest::newRow("OK clicked with the mouse") << true;
    }

    void aShortPasswordIsSelectedForTheNextTry()
    {
        // Guards against the refused password staying unselected, so a retry appends to it,
        // or the retry going to the button the mouse clicked instead of the box.
        QFETCH(bool, byMouse);
        ScriptedHost h;
        frmImport d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(d.txtPassword(), QStringLiteral("abc"));
        h.answerNext(vb::vbOK);
        if (byMouse) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        } else {
            QTest::keyClick(d.txtPassword(), Qt::Key_Return);
        }
        QVERIFY(d.isVisible());
        QCOMPARE(d.txtPassword()->selectedText(), QStringLiteral("abc"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("long enough"));
        QCOMPARE(d.txtPassword()->text(), QStringLiteral("long enough"));
        VERIFY_DRAINED(h);
    }

    void closingByTheFrameIsNotAccepted()
    {
        // Guards against a dialog closed by its frame counting as accepted.
        frmImport d;
        d.txtPassword()->setText(QStringLiteral("long enough"));
        d.show();
        d.close();
        QVERIFY(!d.isVisible());
        QVERIFY(!d.OK);
    }
};

PINVARA_TEST_MAIN(TestFrmImport)
#include "tst_frmImport.moc"
