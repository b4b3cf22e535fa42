#pragma once
// The about box of both programs: product name and file version from the running program's version
// information, the maker's details and web link.

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class TVerInfoRes;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* AOwner = nullptr);
    ~TfrmAbout() override;

    bool IsServer = false;

    // The maker's web address that the link label opens.
    static const char* const WebAddress;

public slots:
    void OKButtonClick();
    void lblInfoClick();
    void lblTurboLinkMouseMove();
    void FormMouseMove();

protected:
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void reject() override;

private:
    // Null when the program carries no readable version information.
    std::unique_ptr<TVerInfoRes> VerInfoRes;

    QLabel* ProgramIcon = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* MakerLogo = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblNotice1 = nullptr;
    QLabel* lblNotice2 = nullptr;
    QPushButton* OKButton = nullptr;
};

// Shows the about box of the running program, modally.
void ShowAboutDialog();
