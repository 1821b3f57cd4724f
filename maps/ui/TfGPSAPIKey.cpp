#include "maps/ui/TfGPSAPIKey.h"

#include "maps/ui/CentreOverMainWindow.h"
#include "maps/ui/MapsFont.h"
#include "settings/Big5Codec.h"
#include "settings/Tools.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

namespace {
constexpr int kClientWidth = 733;
constexpr int kClientHeight = 333;
const QColor kBackground(215, 235, 255);
constexpr int kLineWidth = 665;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* makeWrappedLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = makeLabel(parent, name, text, x, y);
    label->setWordWrap(true);
    label->setFixedWidth(kLineWidth);
    label->setFixedHeight(label->heightForWidth(kLineWidth));
    return label;
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon,
                        const QRect& place) {
    auto* button = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setIconSize(QSize(24, 24));
    return button;
}

// The box's text as the 8-bit text of the system code page; characters the
// code page cannot hold become its replacement character.
QByteArray codePageBytes(const QString& text) {
    return Big5Codec::fromUnicode(text);
}

bool isBlank(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > 0x20) return false;
    return true;
}
} // namespace

TfGPSAPIKey::TfGPSAPIKey(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfGPSAPIKey"));
    setWindowTitle(QStringLiteral("檢視地圖需輸入 Google Maps 的 API Key"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(MapsFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    Label1 = makeLabel(this, "Label1", QStringLiteral("檢視地圖需輸入 Google Maps 的 API Key"), 24, 40);
    Label5 = makeLabel(this, "Label5", QStringLiteral("錯誤的 API Key 會無法載入地圖"), 379, 40);
    setTextColour(Label5, Qt::red);

    F4APIKey = new QLineEdit(this);
    F4APIKey->setObjectName(QStringLiteral("F4APIKey"));
    F4APIKey->setEchoMode(QLineEdit::Password);
    F4APIKey->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    F4APIKey->setGeometry(24, 72, kLineWidth, F4APIKey->sizeHint().height());

    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("取消"), QStyle::SP_DialogCancelButton,
                         QRect(419, 116, 130, 49));
    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("保存KEY"), QStyle::SP_DialogSaveButton,
                         QRect(560, 116, 129, 49));

    Label2 = makeWrappedLabel(this, "Label2",
                              QStringLiteral("1. 請先至 Google Maps Platform 註冊帳號並申請 API Key\n( %1 )")
                                  .arg(kGoogleMapsSignUp),
                              24, 184);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse); // the address can be copied
    Label3 = makeWrappedLabel(this, "Label3",
                              QStringLiteral("2. 註冊後 Google Maps 有每月免費額度可使用，可設定付費金額為 0 "
                                             "，當免費額度使用完，該月即無法再使用地圖，但可以不用付費。"),
                              24, 235);
    Label4 = makeLabel(this, "Label4",
                       QStringLiteral("3. 上述為 2019/09 月時 Google Maps 的付費政策。若有變動以 Google Maps "
                                      "公告為準。"),
                       24, 282);
    setTextColour(Label4, Qt::blue);

    connect(BitBtn3, &QPushButton::clicked, this, &TfGPSAPIKey::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfGPSAPIKey::BitBtn2Click);
    FormCreate();
}

void TfGPSAPIKey::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) CentreOverMainWindow(this);
}

void TfGPSAPIKey::FormCreate() {
    F4APIKey->setText(TSYS.APIKey);
}

void TfGPSAPIKey::BitBtn3Click() {
    const QByteArray key = codePageBytes(F4APIKey->text());
    const QString set = QString::fromLatin1(kSettingsSection);
    if (isBlank(key)) {
        TSYS.APIKey.clear();
        WriteIniString(set, QStringLiteral("APIKey"), QString());
    } else {
        TSYS.APIKey = Big5Codec::toUnicode(key);
        WriteIniString(set, QStringLiteral("APIKey"), QString::fromLatin1(Base64Encode(key)));
    }
    accept();
}

void TfGPSAPIKey::BitBtn2Click() {
    reject();
}
