#pragma once
// The about box of both programs: product name and file version from the running program's version
// information, the maker's details and web link. The link is the version information's "WebAddress"; without
// one the box shows no link rather than one that leads nowhere.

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

    // The key of the version information that holds the maker's web address.
    static const char* const WebAddressKey;
    // The address the link label opens; empty when the program names none.
    QString WebAddress() const { return FWebAddress; }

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
    QString FWebAddress;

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
// The same box opened without a nested loop, for a program whose device waits must go on while it is shown.
void OpenAboutDialog();
