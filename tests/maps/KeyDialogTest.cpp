// The Google Maps API key dialog (offscreen): its texts and layout, the masked
// box, and what saving and cancelling leave in the settings.
#include "maps/ui/TfGPSAPIKey.h"
#include "settings/Tools.h"
#include "tests/support/ProgramFolderTest.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
class KeyDialogTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        LoadSettings();
    }
    QString storedKey() const {
        return ReadIniString(QStringLiteral("SET"), QStringLiteral("APIKey"), u"<none>"_qs);
    }
    // Types into the box of a dialog shown modally and presses one of its buttons.
    void typeAndPress(TfGPSAPIKey& dialog, const QString& text, QPushButton* TfGPSAPIKey::*button) {
        QTimer::singleShot(0, &dialog, [&dialog, text, button] {
            dialog.F4APIKey->selectAll();
            dialog.F4APIKey->del();
            dialog.F4APIKey->insert(text);
            QTest::mouseClick(dialog.*button, Qt::LeftButton);
        });
        dialog.exec();
    }
};
} // namespace

TEST_F(KeyDialogTest, TextsLayoutAndMaskedBox) {
    TfGPSAPIKey dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("檢視地圖需輸入 Google Maps 的 API Key"));
    EXPECT_EQ(dialog.size(), QSize(733, 333));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(215, 235, 255));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("檢視地圖需輸入 Google Maps 的 API Key"));
    EXPECT_EQ(dialog.Label1->pos(), QPoint(24, 40));
    EXPECT_EQ(dialog.Label5->text(), QStringLiteral("錯誤的 API Key 會無法載入地圖"));
    EXPECT_EQ(dialog.Label5->pos(), QPoint(379, 40));
    EXPECT_EQ(dialog.Label5->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(dialog.F4APIKey->objectName(), QStringLiteral("F4APIKey"));
    EXPECT_EQ(dialog.F4APIKey->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.F4APIKey->pos(), QPoint(24, 72));
    EXPECT_EQ(dialog.F4APIKey->width(), 665);
    EXPECT_EQ(dialog.BitBtn2->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog.BitBtn2->geometry(), QRect(419, 116, 130, 49));
    EXPECT_FALSE(dialog.BitBtn2->icon().isNull());
    EXPECT_EQ(dialog.BitBtn3->text(), QStringLiteral("保存KEY"));
    EXPECT_EQ(dialog.BitBtn3->geometry(), QRect(560, 116, 129, 49));
    EXPECT_FALSE(dialog.BitBtn3->icon().isNull());
    EXPECT_TRUE(dialog.Label2->text().startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(dialog.Label2->text().contains(QStringLiteral("Google Maps Platform")));
    EXPECT_TRUE(dialog.Label2->text().contains(QStringLiteral("( https://mapsplatform.google.com/ )")));
    EXPECT_TRUE(dialog.Label2->wordWrap());
    EXPECT_EQ(dialog.Label2->geometry().topLeft(), QPoint(24, 184));
    EXPECT_EQ(dialog.Label2->width(), 665);
    EXPECT_EQ(dialog.Label3->text(),
              QStringLiteral("2. 註冊後 Google Maps 有每月免費額度可使用，可設定付費金額為 0 ，當免費額度"
                             "使用完，該月即無法再使用地圖，但可以不用付費。"));
    EXPECT_EQ(dialog.Label3->pos(), QPoint(24, 235));
    EXPECT_TRUE(dialog.Label3->wordWrap());
    EXPECT_EQ(
        dialog.Label4->text(),
        QStringLiteral("3. 上述為 2019/09 月時 Google Maps 的付費政策。若有變動以 Google Maps 公告為準。"));
    EXPECT_EQ(dialog.Label4->pos(), QPoint(24, 282));
    EXPECT_EQ(dialog.Label4->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Every line fits inside the client area.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isWindow() || w->parentWidget() != &dialog) continue;
        EXPECT_TRUE(QRect(QPoint(0, 0), dialog.size()).contains(w->geometry()))
            << w->objectName().toStdString();
    }
}

TEST_F(KeyDialogTest, SavingStoresTheKeyAsBase64OfItsCodePageBytes) {
    const struct {
        QString typed;
        QString key;    // TSYS.APIKey afterwards
        QString stored; // "APIKey" of "SET" afterwards
    } cases[] = {
        {u"AIzaKey123"_qs, u"AIzaKey123"_qs, u"QUl6YUtleTEyMw=="_qs},
        {u" abc"_qs, u" abc"_qs, u"IGFiYw=="_qs},  // the leading blank is kept
        {u"   "_qs, QString(), QString()},         // blanks only clear the key
        {QString(), QString(), QString()},         // an empty box writes an empty value
        {u"k\U0001F600"_qs, u"k?"_qs, u"az8="_qs}, // outside code page 950: its replacement character
    };
    for (const auto& c : cases) {
        TSYS.APIKey = u"old"_qs;
        WriteIniString(u"SET"_qs, u"APIKey"_qs, u"b2xk"_qs);
        TfGPSAPIKey dialog;
        typeAndPress(dialog, c.typed, &TfGPSAPIKey::BitBtn3);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(TSYS.APIKey, c.key) << c.typed.toStdString();
        EXPECT_EQ(storedKey(), c.stored) << c.typed.toStdString();
    }
    // The next start reads the key back.
    TfGPSAPIKey dialog;
    typeAndPress(dialog, u" abc"_qs, &TfGPSAPIKey::BitBtn3);
    TSYS.APIKey.clear();
    LoadSettings();
    EXPECT_EQ(TSYS.APIKey, u" abc"_qs);
}

TEST_F(KeyDialogTest, CancelKeepsTheTypedTextAndLeavesTheSettingAlone) {
    TSYS.APIKey = u"stored"_qs;
    WriteIniString(u"SET"_qs, u"APIKey"_qs, u"c3RvcmVk"_qs);
    TfGPSAPIKey dialog; // filled from the settings once, when created
    EXPECT_EQ(dialog.F4APIKey->text(), u"stored"_qs);
    typeAndPress(dialog, u"typed"_qs, &TfGPSAPIKey::BitBtn2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(TSYS.APIKey, u"stored"_qs);
    EXPECT_EQ(storedKey(), u"c3RvcmVk"_qs);
    // Reopened, the box shows what was typed; saving now stores it.
    EXPECT_EQ(dialog.F4APIKey->text(), u"typed"_qs);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.BitBtn3->click(); });
    dialog.exec();
    EXPECT_EQ(TSYS.APIKey, u"typed"_qs);
    EXPECT_EQ(storedKey(), u"dHlwZWQ="_qs);
}

TEST_F(KeyDialogTest, ShownOverTheCentreOfTheMainWindowAndInsideTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Shows the dialog over a main window at the given place; its frame then.
    const auto shownOver = [](QWidget& main) {
        TfGPSAPIKey dialog(&main);
        QRect frame;
        QTimer::singleShot(0, &dialog, [&] {
            frame = dialog.frameGeometry();
            dialog.BitBtn2->click();
        });
        dialog.exec();
        return frame;
    };
    QWidget main;
    main.setGeometry(QRect(available.topLeft() + QPoint(50, 50), QSize(700, 500)));
    const QRect centred = shownOver(main);
    EXPECT_LE((centred.center() - main.frameGeometry().center()).manhattanLength(), 2);
    // Centred over a main window in the screen's corner it would leave the
    // screen: it stays inside, at the corner.
    main.setGeometry(QRect(available.topLeft() + QPoint(20, 20), QSize(100, 100)));
    EXPECT_EQ(shownOver(main).topLeft(), available.topLeft());
}
