/*
 * Builds a fixed-size "about" dialog with a picture panel above a read-only text box. The text box
 * lists the non-empty captions, a rule, the program's path and file name, the title passed in, and
 * the verifier key fingerprint when there is one. The constructor runs FormCreate once, and
 * InformationLines supplies the text. An event filter on the picture label and on the text box's
 * viewport turns a mouse button release on either one into closing the dialog.
 */
#include "shell/ui/TfInformation.h"

#include "common/ui/Fonts.h"
#include "settings/Tools.h"
#include "shell/VerifierKey.h"
#include "shell/ui/TFlogo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
const QSize kPictureSize(560, 220);
constexpr int kMemoHeight = 170;
constexpr int kMemoFontPixels = 16;
constexpr int kRuleLength = 80;
} // namespace

// The list starts with an empty string, so the joined text begins with a blank line. Empty
// captions are skipped: with only Caption2 empty, the lines are blank, Caption1, Caption3, then
// the 80-dash rule.
QStringList InformationLines(const QString& mainTitle) {
    QStringList lines{QString()};
    for (const QString& caption : {TSYS.Caption1, TSYS.Caption2, TSYS.Caption3})
        if (!caption.isEmpty()) lines << caption;
    lines << QString(kRuleLength, QLatin1Char('-'));
    // GetExePath() and the file name are joined with no separator added between them.
    lines << QStringLiteral("軟體名稱 : ") + GetExePath() +
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    lines << QStringLiteral("軟體說明 : ") + mainTitle;
    const VerifierKey& key = CurrentVerifierKey();
    // The key line appears only when a fingerprint exists; a development key adds the development
    // mark in parentheses after the fingerprint.
    if (!key.fingerprint.isEmpty())
        lines << QStringLiteral("驗證金鑰 : SHA-256 ") + key.fingerprint +
                     (key.development ? QStringLiteral(" (") + kDevelopmentKeyMark + QLatin1Char(')')
                                      : QString());
    return lines;
}

TfInformation::TfInformation(const QString& mainTitle, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    FormCreate(mainTitle);
}

void TfInformation::FormCreate(const QString& mainTitle) {
    setObjectName(QStringLiteral("TfInformation"));
    setWindowTitle(QStringLiteral("關於本軟體 ..."));

    const QPixmap picture = BuiltInShellPicture(kPictureSize);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(picture.size());
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    // Both widgets are watched by this dialog, so a click anywhere on it closes it.
    Image1->installEventFilter(this);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // ClickFocus lets the read-only text be focused only by the mouse, never by tabbing.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    QFont font;
    font.setFamilies(ProgramFontFamilies());
    font.setPixelSize(kMemoFontPixels);
    Memo1->setFont(font);
    Memo1->setPlainText(InformationLines(mainTitle).join(QLatin1Char('\n')));
    // A plain text edit receives mouse events on its viewport, not on itself, so the filter must
    // sit on the viewport.
    Memo1->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Memo1, 1);
    // The height is the picture plus the fixed memo height: for a 560×220 picture the dialog is
    // 560×390.
    setFixedSize(picture.width(), picture.height() + kMemoHeight);
}

void TfInformation::Image1Click() {
    close();
}

void TfInformation::Memo1Click() {
    close();
}

bool TfInformation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image1) {
            Image1Click();
            // Returning true consumes the release, so neither widget handles it after the dialog
            // has closed.
            return true;
        }
        if (watched == Memo1->viewport()) {
            Memo1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
