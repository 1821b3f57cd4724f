#pragma once
// The download choice dialog: which categories to fetch from the recorder,
// whether one failed category breaks the download off, and how long the
// recorder may take to answer the first frame of a category. It exists for
// the whole run of the program, so the boxes keep the last choice.
#include "link/DownloadChoice.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfRS232DownloadSelect : public QDialog {
    Q_OBJECT
  public:
    explicit TfRS232DownloadSelect(QWidget* parent = nullptr);

    // The choice as the boxes stand.
    DownloadChoice Choice() const;

    // True when the user confirmed with "確定下載".
    bool mbOK = false;

    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* F4Timeout = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* CB4EventAndFault = nullptr;
    QCheckBox* CB4Speed = nullptr;
    QCheckBox* CB4Tech = nullptr;
    QCheckBox* CB4Driver = nullptr;
    QCheckBox* CB4GPS = nullptr;
    QCheckBox* CB4DownloadCheck = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

  public slots:
    void CB4TechClick();
    void BitBtn1Click();
    void BitBtn2Click();
    // Only the two buttons end the dialog: Escape and the window manager do not.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
};
