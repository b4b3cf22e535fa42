#include "TfrmASamplerCtrl.h"

#include "AutoSamplerPort.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TSwitch.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <exception>

TfrmASamplerCtrl* frmASamplerCtrl = nullptr;

namespace {

// Deepest and initial probe depth by autosampler model.
struct TDepthLimits {
    int Max;
    int Initial;
};

TDepthLimits DepthLimits(TInstrumentType Kind) {
    switch (Kind) {
    case itCetac:
        return {140, 140};
    case it73100:
    case it73110:
    case it73120:
        return {160, 155};
    default:
        return {1, 1};
    }
}

} // namespace

TfrmASamplerCtrl::TfrmASamplerCtrl(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmASamplerCtrl"));
    setWindowTitle(QStringLiteral("AutoSampler Control"));

    auto button = [this](const char* Name, const char* Text, int Tag) {
        auto* b = new QPushButton(QString::fromLatin1(Text), this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setProperty("Tag", Tag);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, Tag] { ControlBtnClick(Tag); });
        return b;
    };
    btnInitialise = button("btnInitialise", "&Initialise", 0);
    btnGoToWash = button("btnGoToWash", "Go To &Wash", 1);
    btnProbeDown = button("btnProbeDown", "Probe &Down", 2);
    btnProbeUp = button("btnProbeUp", "Probe &Up", 3);
    btnGoToPos = button("btnGoToPos", "Go To &Pos", 4);
    btnGoHome = button("btnGoHome", "Go Home", 5);

    edtPosition = new QSpinBox(this);
    edtPosition->setObjectName(QStringLiteral("edtPosition"));
    edtDepth = new QSpinBox(this);
    edtDepth->setObjectName(QStringLiteral("edtDepth"));

    RxSwitch1 = new TSwitch(this);
    RxSwitch1->setObjectName(QStringLiteral("RxSwitch1"));
    // The switch starts on; only later changes are asked about.
    RxSwitch1->SetOn(true);
    RxSwitch1->SetCaption(QStringLiteral("ON"));
    RxSwitch1->OnChanging = [this](TSwitch*, bool NewStateOn, bool& AllowChange) {
        RxSwitch1Changing(NewStateOn, AllowChange);
    };
    RxSwitch1->OnOn = [this](TSwitch*) { RxSwitch1On(); };
    RxSwitch1->OnOff = [this](TSwitch*) { RxSwitch1Off(); };

    auto* grid = new QGridLayout(this);
    grid->addWidget(btnInitialise, 0, 0);
    grid->addWidget(btnGoHome, 0, 1);
    grid->addWidget(btnGoToWash, 1, 0);
    grid->addWidget(btnGoToPos, 1, 1);
    grid->addWidget(btnProbeDown, 2, 0);
    grid->addWidget(btnProbeUp, 2, 1);
    auto* lblPosition = new QLabel(QStringLiteral("Position"), this);
    lblPosition->setBuddy(edtPosition);
    auto* lblDepth = new QLabel(QStringLiteral("Probe depth"), this);
    lblDepth->setBuddy(edtDepth);
    grid->addWidget(lblPosition, 3, 0);
    grid->addWidget(edtPosition, 3, 1);
    grid->addWidget(lblDepth, 4, 0);
    grid->addWidget(edtDepth, 4, 1);
    grid->addWidget(RxSwitch1, 5, 0, 1, 2, Qt::AlignCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
}

void TfrmASamplerCtrl::FormCreate() {
    const TDepthLimits limits = DepthLimits(AutoSamplerPort ? AutoSamplerPort->InstrumentType() : itTobrin);
    edtDepth->setRange(1, limits.Max);
    edtDepth->setValue(limits.Initial);
    const int last = AutoSamplerPort ? static_cast<int>(AutoSamplerPort->ASamplerPos.size()) - 1 : 0;
    edtPosition->setRange(1, qMax(1, last));
}

void TfrmASamplerCtrl::SetButtonsEnabled(bool Enabled) {
    for (QPushButton* b : {btnInitialise, btnGoToWash, btnProbeDown, btnProbeUp, btnGoToPos, btnGoHome})
        b->setEnabled(Enabled);
    edtPosition->setEnabled(Enabled);
}

void TfrmASamplerCtrl::ControlBtnClick(int Tag) {
    // The link's waits run the event loop: the link or the dialog may be gone when an operation returns.
    QPointer<TComPort> link(AutoSamplerPort);
    QPointer<TfrmASamplerCtrl> self(this);
    if (!link)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetButtonsEnabled(false);
    // A port that cannot be opened or written ends the command with the error box; the dialog stays usable.
    Guarded([&] {
        switch (Tag) {
        case 0:
            link->Initialise();
            break;
        case 1:
            link->GoToWash();
            break;
        case 2:
            link->LowerProbe(QString::number(edtDepth->value()));
            break;
        case 3:
            link->RaiseProbe(QStringLiteral("0"));
            break;
        case 4:
            link->MoveOnly(edtPosition->value());
            break;
        case 5:
            link->GoHome();
            break;
        default:
            break;
        }
    });
    QApplication::restoreOverrideCursor();
    if (self)
        SetButtonsEnabled(true);
}

void TfrmASamplerCtrl::RxSwitch1Changing(bool NewStateOn, bool& AllowChange) {
    if (!FSwitchConfirmed) {
        // The question opens without a nested loop (a run's device steps go on meanwhile); the switch keeps its
        // state until Yes, and another click meanwhile asks nothing more.
        AllowChange = false;
        if (FSwitchAsking)
            return;
        FSwitchAsking = true;
        const QString state = NewStateOn ? QStringLiteral("ON") : QStringLiteral("OFF");
        QPointer<TfrmASamplerCtrl> self(this);
        OpenMessageDlg(
            QStringLiteral("Switch ") + state + QStringLiteral(" ?"), mtConfirmation, mbYesNo, mbNo,
            [self, NewStateOn](TMsgDlgBtn Answer) {
                if (!self)
                    return;
                self->FSwitchAsking = false;
                if (Answer != mbYes)
                    return;
                self->FSwitchConfirmed = true;
                self->RxSwitch1->SetOn(NewStateOn);
                if (self)
                    self->FSwitchConfirmed = false;
            },
            QStringLiteral("Confirm"));
        return;
    }
    AllowChange = true;
    if (NewStateOn)
        return;
    if (AutoSamplerPort) {
        try {
            AutoSamplerPort->SetOpen(false);
        } catch (...) {
            // Switching off goes on whether or not the port closed cleanly.
        }
    }
    close();
}

void TfrmASamplerCtrl::RxSwitch1On() {
    RxSwitch1->SetCaption(QStringLiteral("ON"));
}

void TfrmASamplerCtrl::RxSwitch1Off() {
    RxSwitch1->SetCaption(QStringLiteral("OFF"));
}

void ShowASamplerCtrl(QWidget* Centre) {
    // With the main window as its parent, which centres it there; a parent that goes while the dialog is shown
    // takes the dialog with it. Opened without a nested loop: a run's device waits go on while it is open.
    auto* dialog = new TfrmASamplerCtrl(Centre);
    frmASamplerCtrl = dialog;
    QObject::connect(dialog, &QObject::destroyed, [dialog] {
        if (frmASamplerCtrl == dialog)
            frmASamplerCtrl = nullptr;
    });
    OpenDialog(dialog);
}
