#pragma once
// The Google Maps API key dialog: a masked box with the key, stored in the
// settings (base64 of its code page 950 bytes) when the user saves it. The
// Google map window reads the key from the box; opening a map first resets the
// box to the stored key.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

inline const QString kGoogleMapsSignUp = QStringLiteral("https://mapsplatform.google.com/");

class TfGPSAPIKey : public QDialog {
    Q_OBJECT
  public:
    explicit TfGPSAPIKey(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* F4APIKey = nullptr;
    QPushButton* BitBtn2 = nullptr; // "取消"
    QPushButton* BitBtn3 = nullptr; // "保存KEY"

  public slots:
    void BitBtn3Click();
    void BitBtn2Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
};
