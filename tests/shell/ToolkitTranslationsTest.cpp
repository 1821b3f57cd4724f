// The toolkit's buttons and dialogs speak Traditional Chinese.
#include "settings/ui/ToolkitTranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

TEST(ToolkitTranslations, StandardButtonsReadInTraditionalChinese) {
    ASSERT_TRUE(InstallToolkitTranslations(*QCoreApplication::instance()));
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok |
                         QDialogButtonBox::Cancel | QDialogButtonBox::Open | QDialogButtonBox::Save);
    struct Case {
        QDialogButtonBox::StandardButton button;
        const char* english;
    };
    for (const Case& c : {Case{QDialogButtonBox::Yes, "&Yes"}, Case{QDialogButtonBox::No, "&No"},
                          Case{QDialogButtonBox::Ok, "OK"}, Case{QDialogButtonBox::Cancel, "Cancel"},
                          Case{QDialogButtonBox::Open, "Open"}, Case{QDialogButtonBox::Save, "Save"}}) {
        QString text = box.button(c.button)->text();
        SCOPED_TRACE(c.english);
        EXPECT_NE(text.remove(QLatin1Char('&')), QString::fromLatin1(c.english).remove(QLatin1Char('&')));
        // Han characters, as in 是, 否, 確定, 取消, 開啟, 儲存.
        EXPECT_TRUE(std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.script() == QChar::Script_Han; }))
            << text.toStdString();
    }
}
