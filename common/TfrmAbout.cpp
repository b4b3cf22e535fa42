/*
 * Builds the about dialog in code and fills it from the running program's registered version
 * information. If that information cannot be read, it falls back to the application's display name
 * and version. The link label works as a hyperlink through the dialog's event filter. Showing the
 * dialog centres it on its screen. Every way of closing it ends in accept, so exec always returns
 * Accepted.
 */
#include "TfrmAbout.h"

#include "TDialogs.h"
#include "TVerInfoRes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

const char* const TfrmAbout::WebAddressKey = "WebAddress";

namespace {

QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Text = QString()) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    return l;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ProgramIcon = NewLabel(this, "ProgramIcon");
    // The application's window icon is used when one is set. Otherwise a standard style icon is
    // used, so the space is never blank.
    ProgramIcon->setPixmap((QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                                : QApplication::windowIcon())
                               .pixmap(48, 48));
    MakerLogo = NewLabel(this, "MakerLogo");
    MakerLogo->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));

    lblProductName = NewLabel(this, "lblProductName");
    QFont bold = lblProductName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    lblProductName->setFont(bold);
    lblVersion = NewLabel(this, "lblVersion");
    lblCopyright = NewLabel(this, "lblCopyright");
    lblCompany = NewLabel(this, "lblCompany");

    lblInfo = NewLabel(this, "lblInfo");
    QPalette linkPalette = lblInfo->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    lblInfo->setPalette(linkPalette);
    QFont link = lblInfo->font();
    link.setUnderline(true);
    lblInfo->setFont(link);
    // Mouse tracking lets the label receive move events with no button held. The event filter
    // routes those move events, and its clicks, to this dialog.
    lblInfo->setCursor(Qt::PointingHandCursor);
    lblInfo->setMouseTracking(true);
    lblInfo->installEventFilter(this);

    lblNotice1 = NewLabel(this, "lblNotice1", QStringLiteral("This program is protected by copyright law."));
    lblNotice2 = NewLabel(this, "lblNotice2", QStringLiteral("Unauthorised copying or distribution is prohibited."));
    QFont small = lblNotice1->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblNotice1->setFont(small);
    lblNotice2->setFont(small);

    auto* Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TfrmAbout::OKButtonClick);

    auto* details = new QVBoxLayout;
    details->addWidget(lblProductName);
    details->addWidget(lblVersion);
    details->addWidget(lblCopyright);
    details->addSpacing(8);
    details->addWidget(lblCompany);
    details->addWidget(lblInfo);

    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(details, 1);
    top->addWidget(MakerLogo, 0, Qt::AlignTop);

    auto* notices = new QVBoxLayout;
    notices->addWidget(lblNotice1);
    notices->addWidget(lblNotice2);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(notices, 1);
    bottom->addWidget(OKButton, 0, Qt::AlignBottom);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Bevel1);
    all->addLayout(bottom);

    // Fills the labels and hides the empty ones before SetFixedSize locks the dialog to its
    // layout's size hint. After that, the user cannot resize it.
    FormCreate();
    all->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmAbout::~TfrmAbout() {
    FormDestroy();
}

void TfrmAbout::FormCreate() {
    try {
        // Catching Exception covers all three error types the constructor can throw.
        VerInfoRes = std::make_unique<TVerInfoRes>(QApplication::applicationFilePath());
    } catch (const Exception&) {
        // Without its version record the box still shows what the program knows of itself.
        VerInfoRes.reset();
    }
    QString product, version, copyright, company;
    if (VerInfoRes) {
        product = VerInfoRes->GetPreDefKeyString(viProductName);
        version = VerInfoRes->FileVersion();
        copyright = VerInfoRes->GetPreDefKeyString(viLegalCopyright);
        company = VerInfoRes->GetPreDefKeyString(viCompanyName);
        // trimmed drops stray blanks, so a value that is only blanks counts as no address and
        // hides the link.
        FWebAddress = VerInfoRes->GetUserDefKeyString(QLatin1String(WebAddressKey)).trimmed();
    } else {
        product = QApplication::applicationDisplayName();
        version = QApplication::applicationVersion();
    }
    setWindowTitle(QStringLiteral("About ") + product);
    lblProductName->setText(product);
    lblVersion->setText(version.isEmpty() ? QStringLiteral("Version information not available")
                                          : QStringLiteral("Version ") + version);
    lblCopyright->setText(copyright);
    lblCopyright->setVisible(!copyright.isEmpty());
    lblCompany->setText(company);
    lblCompany->setVisible(!company.isEmpty());
    // The label shows only the address's host. When the text parses without a host, it shows the
    // whole text.
    const QUrl address(FWebAddress);
    lblInfo->setText(address.host().isEmpty() ? FWebAddress : address.host());
    lblInfo->setVisible(!FWebAddress.isEmpty());
}

void TfrmAbout::FormDestroy() {
    VerInfoRes.reset();
}

void TfrmAbout::FormActivate() {
    // This is called from showEvent, after the base handler, so width and height already hold the
    // laid-out size. The dialog is centred on the available area of its own screen.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmAbout::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FormActivate();
}

void TfrmAbout::OKButtonClick() {
    accept();
}

// Escape and the window's close button answer like OK.
void TfrmAbout::reject() {
    OKButtonClick();
}

void TfrmAbout::lblInfoClick() {
    if (FWebAddress.isEmpty())
        return;
    // The failure message covers the case where no handler accepts the address.
    if (!QDesktopServices::openUrl(QUrl(FWebAddress)))
        ShowMessage(
            QStringLiteral("Unable to start web browser. Make sure you have it properly setup on your system."));
}

void TfrmAbout::lblTurboLinkMouseMove() {
    QFont f = lblInfo->font();
    // The font is set only when the underline is missing, so each mouse move does not apply it
    // again.
    if (!f.underline()) {
        f.setUnderline(true);
        lblInfo->setFont(f);
    }
}

void TfrmAbout::FormMouseMove() {}

bool TfrmAbout::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == lblInfo) {
        // A click counts only for a left-button release that lands inside the label. Releasing
        // after dragging off the label does nothing. Returning true keeps the release from going
        // any further. Every other event passes on unchanged.
        if (Event->type() == QEvent::MouseMove)
            lblTurboLinkMouseMove();
        else if (Event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
                 lblInfo->rect().contains(static_cast<QMouseEvent*>(Event)->position().toPoint())) {
            lblInfoClick();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void ShowAboutDialog() {
    // The dialog lives on the stack and exec runs a nested event loop until it closes.
    TfrmAbout frmAbout(nullptr);
    frmAbout.exec();
}

void OpenAboutDialog() {
    OpenDialog(new TfrmAbout(nullptr));
}
