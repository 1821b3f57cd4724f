// The download choice dialog, driven offscreen: its controls, the check of the
// wait for frame 0, the boxes kept from one download to the next.
#include "link/ui/TfRS232DownloadSelect.h"
#include "settings/Tools.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/ProgramFolderTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// INI section that holds the stored wait; stored() reads its TimeoutSecond key.
const QString kSet = QStringLiteral("SET");

// The dialog is a fixture member, so it is built before SetUp loads the settings; the time-out
// test shows the field is filled from TSYS.Timeout each time the dialog is shown, not only when it
// is built.
class ChoiceDialog : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The last test relies on the wait this load leaves, 10 seconds, both in TSYS and in the
        // file.
        LoadSettings();
    }
    // Shows the dialog modally and runs the step on it once it is up; an
    // error box that the step brings up is answered with OK.
    void run(const std::function<void(TfRS232DownloadSelect*)>& step, ModalScript& script,
             bool errorBox = false) {
        // The step is registered before start() so it fires once exec() has put the dialog up;
        // exec() returns only when the step presses one of the two buttons.
        script.on<TfRS232DownloadSelect>(step);
        // Queued after the step, so it answers the error box that a refused entry raises when
        // BitBtn1 is clicked inside the step.
        if (errorBox) script.answer(QMessageBox::Ok);
        script.start();
        dialog.exec();
    }
    QString stored() const {
        return ReadIniString(kSet, QStringLiteral("TimeoutSecond"), QStringLiteral("<none>"));
    }

    // One dialog per test; the last test shows the same object twice to check what carries over.
    TfRS232DownloadSelect dialog;
};

TEST_F(ChoiceDialog, ControlsCarryTheirTextsPlacesColoursAndOrder) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("選擇要下載的資料類別 "));
    EXPECT_EQ(dialog.size(), QSize(698, 396));
    // With neither the close button nor the system menu, only the dialog's own buttons can end it.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.font().pixelSize(), 16);
    EXPECT_EQ(dialog.font().families().value(0), QStringLiteral("微軟正黑體"));

    // One row per control: the object name that findChild looks up, the expected text, the
    // geometry and the text colour.
    struct Control {
        const char* name;
        const char16_t* text;
        QRect geometry;
        QColor colour;
    };
    const QColor blue(0, 0, 255), red(255, 0, 0), black(0, 0, 0);
    const Control controls[] = {
        {"Label2",
         u"通訊速率為 115200 bps ，以位元組為單位，含有一個起始位元、八個資料位元、一個停",
         {28, 14, 657, 20},
         blue},
        {"Label3", u"止位元、一個奇校驗位元", {28, 36, 657, 20}, blue},
        {"Label4",
         u"大量資料下載，若有產生 timeout 錯誤 ，請設大 timeout 值，再重下載試試",
         {28, 68, 657, 20},
         black},
        {"Label5", u"Timeout (10~300)", {28, 102, 142, 20}, black},
        {"Label6",
         u"(車機端要下載的資料的準備時間，當資料量超出一個月時，此時間可能要設到 120 秒以上)",
         {28, 128, 649, 20},
         red},
        {"CB4EventAndFault", u"(00H) 事件及故障資料", {28, 174, 400, 17}, black},
        {"CB4Speed", u"(01H) 詳細車速資料 ", {28, 198, 400, 17}, black},
        {"CB4Tech", u"(02H) 技術資料 (必定要下載以取得車牌號碼)", {28, 222, 400, 17}, blue},
        {"CB4Driver", u"(03H) 活動類型資料", {28, 246, 400, 17}, black},
        {"CB4GPS", u"(04H) GPS 定位資料 (此項目請以隨身碟下載)", {28, 270, 400, 17}, black},
        {"CB4DownloadCheck", u"單一項目下載失敗即中斷下載", {28, 306, 397, 22}, red},
        {"Label1", u"請注意! 大量的車速資料及GPS定位資料，請儘量以 USB 隨身碟下載", {28, 350, 649, 20}, red},
        {"BitBtn1", u"確定下載", {500, 170, 161, 53}, blue},
        {"BitBtn2", u"取消下載", {500, 234, 161, 53}, red},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        // An ASSERT failing inside the loop ends the whole test, not just this row; SCOPED_TRACE
        // names the row that failed.
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.geometry);
        // Reading "text" as a property lets labels, check boxes and buttons be checked through one
        // path.
        const QString text = w->property("text").toString();
        EXPECT_EQ(text, QString::fromUtf16(c.text));
        const bool isButton = qobject_cast<QPushButton*>(w);
        // Buttons draw their text in ButtonText and the other controls in WindowText, so the role
        // is picked by the kind of widget.
        EXPECT_EQ(w->palette().color(isButton ? QPalette::ButtonText : QPalette::WindowText), c.colour);
    }
    EXPECT_EQ(dialog.F4Timeout->geometry(), QRect(176, 99, 45, 28));
    // Three characters are enough for the highest allowed wait, 300.
    EXPECT_EQ(dialog.F4Timeout->maxLength(), 3);
    EXPECT_EQ(dialog.CB4DownloadCheck->font().pixelSize(), 21);
    EXPECT_EQ(dialog.BitBtn1->font().pixelSize(), 19);
    EXPECT_EQ(dialog.BitBtn2->font().pixelSize(), 19);
    EXPECT_FALSE(dialog.BitBtn1->icon().isNull());
    EXPECT_FALSE(dialog.BitBtn2->icon().isNull());

    // Initial states and the tab order, which ends in the time-out field.
    EXPECT_TRUE(dialog.CB4EventAndFault->isChecked());
    EXPECT_TRUE(dialog.CB4Speed->isChecked());
    EXPECT_TRUE(dialog.CB4Tech->isChecked());
    EXPECT_TRUE(dialog.CB4Driver->isChecked());
    EXPECT_FALSE(dialog.CB4GPS->isChecked());
    EXPECT_TRUE(dialog.CB4DownloadCheck->isChecked());
    QWidget* expected[] = {dialog.CB4EventAndFault, dialog.CB4Speed, dialog.CB4Tech,
                           dialog.CB4Driver,        dialog.CB4GPS,   dialog.CB4DownloadCheck,
                           dialog.BitBtn1,          dialog.BitBtn2,  dialog.F4Timeout};
    // The controls that take the focus with Tab, in the order Tab visits them.
    QList<QWidget*> order;
    // Walks Qt's circular focus chain from the first box and keeps only the widgets that accept
    // Tab focus; the 20-entry cap ends the walk if the chain never comes back to the start.
    QWidget* w = expected[0];
    do {
        if (w->focusPolicy() & Qt::TabFocus) order << w;
        w = w->nextInFocusChain();
    } while (w != expected[0] && order.size() < 20);
    // Any other Tab-focusable widget would show up here as an extra or misplaced entry.
    EXPECT_EQ(order, QList<QWidget*>(std::begin(expected), std::end(expected)));
}

TEST_F(ChoiceDialog, TheWaitIsCheckedAndStoredOnConfirm) {
    struct Case {
        QString entry;
        bool accepted;
        int stored;
    };
    // Surrounding spaces and tabs are trimmed (" 45 ", "\t50"); both bounds, 10 and 300, are
    // accepted and 9 and 301 just outside them are refused, as are letters, an empty field and a
    // negative number.
    for (const Case& c : {Case{" 45 ", true, 45}, Case{"\t50", true, 50}, Case{"10", true, 10},
                          Case{"300", true, 300}, Case{"9", false, 0}, Case{"301", false, 0},
                          Case{"abc", false, 0}, Case{"", false, 0}, Case{"-20", false, 0}}) {
        SCOPED_TRACE(c.entry.toStdString());
        // TSYS and the file both start at 60, so a refused case can prove that neither was touched
        // and the field opens showing "60".
        TSYS.Timeout = 60;
        WriteIniInteger(kSet, QStringLiteral("TimeoutSecond"), 60);
        // A fresh script per case keeps its messages and done state from leaking into the next
        // case.
        ModalScript script(5000);
        bool focused = false;
        run(
            [&](TfRS232DownloadSelect* d) {
                EXPECT_EQ(d->F4Timeout->text(), "60");
                d->F4Timeout->setText(c.entry);
                d->BitBtn1->click();
                // A refused entry keeps the dialog open with the focus on the field.
                if (!c.accepted) {
                    focused = d->focusWidget() == d->F4Timeout;
                    EXPECT_TRUE(d->isVisible());
                    // After the refusal the dialog is still open, so Cancel is what lets exec()
                    // return.
                    d->BitBtn2->click();
                }
            },
            script, !c.accepted);
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected().isEmpty());
        if (c.accepted) {
            EXPECT_TRUE(dialog.mbOK);
            EXPECT_EQ(TSYS.Timeout, c.stored);
            EXPECT_EQ(stored(), QString::number(c.stored));
        } else {
            EXPECT_FALSE(dialog.mbOK);
            EXPECT_EQ(TSYS.Timeout, 60);
            EXPECT_EQ(stored(), "60");
            // The script records the box as its kind and its text; exactly one error box must have
            // appeared.
            EXPECT_EQ(script.messages(), QStringList{"error:請設定正確的 Timeout 秒數"});
            EXPECT_TRUE(focused);
        }
    }
}

TEST_F(ChoiceDialog, BoxesKeepTheLastChoiceAndTheTechnicalDataCannotBeCleared) {
    ModalScript script(5000);
    run(
        [](TfRS232DownloadSelect* d) {
            // Neither a click nor Space clears CB4Tech, so the technical data are always part of
            // the choice.
            d->CB4Tech->click();
            EXPECT_TRUE(d->CB4Tech->isChecked());
            QTest::keyClick(d->CB4Tech, Qt::Key_Space);
            EXPECT_TRUE(d->CB4Tech->isChecked());
            // Speed and the stop-on-failure box are cleared and GPS is set; events and driver are
            // left as they start.
            d->CB4Speed->click();
            d->CB4GPS->click();
            d->CB4DownloadCheck->click();
            // Escape does not end the dialog: only its buttons do.
            QTest::keyClick(d, Qt::Key_Escape);
            EXPECT_TRUE(d->isVisible());
            d->BitBtn1->click();
        },
        script);
    EXPECT_TRUE(dialog.mbOK);
    // Choice() mirrors the boxes, with breakOnFailure taken from CB4DownloadCheck.
    const DownloadChoice c = dialog.Choice();
    EXPECT_TRUE(c.eventAndFault);
    EXPECT_FALSE(c.speed);
    EXPECT_TRUE(c.driver);
    EXPECT_TRUE(c.gps);
    EXPECT_FALSE(c.breakOnFailure);

    // Shown again for the next download: the boxes as left, mbOK cleared until confirmed.
    ModalScript again(5000);
    // The same dialog object is shown again, so any state left in it carries over.
    run(
        [](TfRS232DownloadSelect* d) {
            EXPECT_FALSE(d->mbOK);
            EXPECT_FALSE(d->CB4Speed->isChecked());
            EXPECT_TRUE(d->CB4GPS->isChecked());
            // 77 lies in range, yet Cancel must discard it.
            d->F4Timeout->setText("77");
            d->BitBtn2->click();
        },
        again);
    // Cancelling leaves the wait as it was, in the settings and in the file.
    EXPECT_FALSE(dialog.mbOK);
    // 10 is the wait loaded in SetUp; the first showing confirmed with the field unchanged.
    EXPECT_EQ(TSYS.Timeout, 10);
    EXPECT_EQ(stored(), "10");
}
} // namespace
