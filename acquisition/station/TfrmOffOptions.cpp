/*
 * Builds the Shutdown Options dialog and moves a TOffOptions in and out of it. Fill copies the
 * stored values into the controls and enables only the controls of devices in use, and Read copies
 * them back for those same devices. The click slots keep each pump check box in step with its
 * Off/Idle group: checking a box selects "Off", unchecking it clears the choice, and picking any
 * choice checks the box. OpenOffOptions ties these together: it builds and fills the dialog, then
 * hands it to Confirmed only when OK closed it.
 */
#include "TfrmOffOptions.h"

#include "TButtonRow.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TRadioGroup.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

QCheckBox* NewCheck(QWidget* Parent, const char* Name, const char* Caption) {
    auto* box = new QCheckBox(QString::fromLatin1(Caption), Parent);
    box->setObjectName(QLatin1String(Name));
    return box;
}

// Index 0 is "Off" and index 1 is "Idle"; ChoiceOf and Read convert between these indexes and
// stored values.
TRadioGroup* NewOffIdle(QWidget* Parent, const char* Name) {
    auto* group = new TRadioGroup({QStringLiteral("Off"), QStringLiteral("Idle")}, 2, Parent);
    group->setObjectName(QLatin1String(Name));
    return group;
}

// A stored value's sign as a choice: negative none, 0 "Off", positive "Idle".
int ChoiceOf(double Value) {
    // -10 gives -1, so no item is selected; 0 gives "Off"; 0.5 gives 1, which is "Idle".
    return Value < 0 ? -1 : (Value == 0 ? 0 : 1);
}

} // namespace

TfrmOffOptions::TfrmOffOptions(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmOffOptions"));
    setWindowTitle(QStringLiteral("Shutdown Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    speIdleTime = new QSpinBox(this);
    speIdleTime->setObjectName(QStringLiteral("speIdleTime"));
    // QSpinBox clamps setValue to this range, so Fill shows a stored idle time outside it at the
    // nearest limit, and Read then stores that clamped value.
    speIdleTime->setRange(MinIdleTime, MaxIdleTime);
    chbPump1 = NewCheck(this, "chbPump1", "Pump 1 Speed");
    rgP1speed = NewOffIdle(this, "rgP1speed");
    chbPump2 = NewCheck(this, "chbPump2", "Pump 2 Speed");
    rgP2speed = NewOffIdle(this, "rgP2speed");
    chbAnalysisGas = NewCheck(this, "chbAnalysisGas", "Analysis Gas");
    chbDryerGas = NewCheck(this, "chbDryerGas", "Dryer Gas");
    chbLampCurrent = NewCheck(this, "chbLampCurrent", "Primary + Boost Current");
    chbProbeUp = NewCheck(this, "chbProbeUp", "Set Auto Sampler Probe UP");
    chbWashPump = NewCheck(this, "chbWashPump", "Wash Pump");
    chbSSIsinglePump = NewCheck(this, "chbSSIsinglePump", "Isocratic Pump");
    chbSSIdualPump = NewCheck(this, "chbSSIdualPump", "Binary Gradient Pumping System");
    rgSsiIdlePumpFlow = NewOffIdle(this, "rgSsiIdlePumpFlow");
    edtIdleFlowrate = new QDoubleSpinBox(this);
    edtIdleFlowrate->setObjectName(QStringLiteral("edtIdleFlowrate"));
    edtIdleFlowrate->setDecimals(2);
    edtIdleFlowrate->setRange(0.01, 9.99);
    // Fill overwrites this only with a positive stored flow, so 0.1 stays whenever the stored flow
    // is "Off" or has no choice.
    edtIdleFlowrate->setValue(0.1);
    lblIdleFlowrate = new QLabel(QStringLiteral("Idle Flowrate (mL/min)"), this);
    lblIdleFlowrateRange = new QLabel(QStringLiteral(" (0.01..9.99)"), this);
    // These start disabled, and only Fill enables them for the devices in use, so an unfilled
    // dialog leaves them locked.
    for (QWidget* w :
         std::initializer_list<QWidget*>{chbProbeUp, chbWashPump, chbSSIsinglePump, chbSSIdualPump, rgSsiIdlePumpFlow,
                                         edtIdleFlowrate, lblIdleFlowrate, lblIdleFlowrateRange})
        w->setEnabled(false);

    // QCheckBox::clicked fires on user clicks but not on setChecked, so Fill and the slots' own
    // setChecked calls do not set off these slots again.
    connect(chbPump1, &QCheckBox::clicked, this, &TfrmOffOptions::chbPump1Click);
    connect(chbPump2, &QCheckBox::clicked, this, &TfrmOffOptions::chbPump2Click);
    connect(rgP1speed, &TRadioGroup::Clicked, this, &TfrmOffOptions::rgP1speedClick);
    connect(rgP2speed, &TRadioGroup::Clicked, this, &TfrmOffOptions::rgP2speedClick);
    connect(chbSSIsinglePump, &QCheckBox::clicked, this, &TfrmOffOptions::chbSSIsinglePumpClick);
    connect(chbSSIdualPump, &QCheckBox::clicked, this, &TfrmOffOptions::chbSSIdualPumpClick);
    connect(rgSsiIdlePumpFlow, &TRadioGroup::Clicked, this, &TfrmOffOptions::rgSsiIdlePumpFlowClick);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Switch off if Idle after (minutes)"), this), row, 0);
    grid->addWidget(speIdleTime, row++, 1);
    grid->addWidget(chbPump1, row, 0);
    grid->addWidget(rgP1speed, row++, 1);
    grid->addWidget(chbPump2, row, 0);
    grid->addWidget(rgP2speed, row++, 1);
    for (QCheckBox* box :
         {chbAnalysisGas, chbDryerGas, chbLampCurrent, chbProbeUp, chbWashPump, chbSSIsinglePump, chbSSIdualPump})
        grid->addWidget(box, row++, 0, 1, 2);
    grid->addWidget(rgSsiIdlePumpFlow, row++, 0, 1, 2);
    auto* flow = new QHBoxLayout;
    flow->addWidget(lblIdleFlowrate);
    flow->addWidget(edtIdleFlowrate);
    flow->addWidget(lblIdleFlowrateRange);
    grid->addLayout(flow, row++, 0, 1, 2);

    // OkCancelRow assigns btnOK and btnCancel through its parameters, so they are valid from this
    // line on; only OK is connected to accept here.
    QHBoxLayout* buttons = OkCancelRow(this, btnOK, QStringLiteral("btnOK"), btnCancel, QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    FieldsAboveButtons(this, grid, buttons);
}

void TfrmOffOptions::Fill(const TOffOptions& Options, const TOffOptionsDevices& Devices) {
    chbPump1->setChecked(Options.ooPump1);
    chbPump2->setChecked(Options.ooPump2);
    chbAnalysisGas->setChecked(Options.ooAnalysisGas);
    chbDryerGas->setChecked(Options.ooDryerGas);
    chbLampCurrent->setChecked(Options.ooLampCurrent);
    speIdleTime->setValue(Options.ooIdleTime);
    rgP1speed->SetItemIndex(ChoiceOf(Options.ooP1speed));
    rgP2speed->SetItemIndex(ChoiceOf(Options.ooP2speed));
    // The wash pump belongs to the autosampler, so it is enabled only when the sampler is also in
    // use.
    if (Devices.samplerInUse) {
        chbProbeUp->setEnabled(true);
        chbProbeUp->setChecked(Options.ooProbeUp);
        if (Devices.washPumpInUse) {
            chbWashPump->setEnabled(true);
            chbWashPump->setChecked(Options.ooWashPump);
        }
    }
    if (Devices.pumpInUse) {
        // Only one of the two SSI boxes is ever enabled, chosen by gradientPump;
        // rgSsiIdlePumpFlowClick tells them apart by that.
        if (Devices.gradientPump) {
            chbSSIdualPump->setEnabled(true);
            chbSSIdualPump->setChecked(Options.ooSSIdualPump);
        } else {
            chbSSIsinglePump->setEnabled(true);
            chbSSIsinglePump->setChecked(Options.ooSSIsinglePump);
        }
        for (QWidget* w :
             std::initializer_list<QWidget*>{rgSsiIdlePumpFlow, edtIdleFlowrate, lblIdleFlowrate, lblIdleFlowrateRange})
            w->setEnabled(true);
        rgSsiIdlePumpFlow->SetItemIndex(ChoiceOf(Options.ooSsiIdlePumpFlow));
        // A stored 0.25 shows "Idle" with 0.25 in the field; 0 shows "Off" and leaves the field at
        // its previous value.
        if (Options.ooSsiIdlePumpFlow > 0)
            edtIdleFlowrate->setValue(Options.ooSsiIdlePumpFlow);
    }
}

// Fields of devices not in use are left untouched in Options, so values set earlier for those
// devices survive.
void TfrmOffOptions::Read(TOffOptions& Options, const TOffOptionsDevices& Devices) const {
    Options.ooPump1 = chbPump1->isChecked();
    Options.ooPump2 = chbPump2->isChecked();
    Options.ooAnalysisGas = chbAnalysisGas->isChecked();
    Options.ooDryerGas = chbDryerGas->isChecked();
    Options.ooLampCurrent = chbLampCurrent->isChecked();
    Options.ooIdleTime = speIdleTime->value();
    // No choice is kept as -10, a negative speed like the stored default.
    Options.ooP1speed = rgP1speed->ItemIndex() * 10;
    // "Idle" (index 1) is stored as 10, which ChoiceOf reads back as positive, so it shows "Idle"
    // again.
    Options.ooP2speed = rgP2speed->ItemIndex() * 10;
    if (Devices.samplerInUse) {
        Options.ooProbeUp = chbProbeUp->isChecked();
        if (Devices.washPumpInUse)
            Options.ooWashPump = chbWashPump->isChecked();
    }
    if (Devices.pumpInUse) {
        if (Devices.gradientPump)
            Options.ooSSIdualPump = chbSSIdualPump->isChecked();
        else
            Options.ooSSIsinglePump = chbSSIsinglePump->isChecked();
        // Case -1 is no choice and 0 is "Off"; the default case is "Idle", which takes the field's
        // flow, so a later Fill reads that positive value back as "Idle".
        switch (rgSsiIdlePumpFlow->ItemIndex()) {
        case -1:
            Options.ooSsiIdlePumpFlow = -1;
            break;
        case 0:
            Options.ooSsiIdlePumpFlow = 0;
            break;
        default:
            Options.ooSsiIdlePumpFlow = edtIdleFlowrate->value();
        }
    }
}

void TfrmOffOptions::chbPump1Click() {
    // Checking selects "Off" rather than "Idle"; unchecking clears the choice, and Read then
    // stores -10.
    rgP1speed->SetItemIndex(chbPump1->isChecked() ? 0 : -1);
}

void TfrmOffOptions::chbPump2Click() {
    rgP2speed->SetItemIndex(chbPump2->isChecked() ? 0 : -1);
}

void TfrmOffOptions::rgP1speedClick() {
    // Any choice checks the box, and only a cleared choice unchecks it.
    chbPump1->setChecked(rgP1speed->ItemIndex() >= 0);
}

void TfrmOffOptions::rgP2speedClick() {
    chbPump2->setChecked(rgP2speed->ItemIndex() >= 0);
}

void TfrmOffOptions::chbSSIsinglePumpClick() {
    rgSsiIdlePumpFlow->SetItemIndex(chbSSIsinglePump->isChecked() ? 0 : -1);
}

void TfrmOffOptions::chbSSIdualPumpClick() {
    rgSsiIdlePumpFlow->SetItemIndex(chbSSIdualPump->isChecked() ? 0 : -1);
}

void TfrmOffOptions::rgSsiIdlePumpFlowClick() {
    const bool chosen = rgSsiIdlePumpFlow->ItemIndex() >= 0;
    // Fill enables at most one of the two boxes, so whichever one is enabled is the pump this
    // group belongs to.
    if (chbSSIsinglePump->isEnabled())
        chbSSIsinglePump->setChecked(chosen);
    else if (chbSSIdualPump->isEnabled())
        chbSSIdualPump->setChecked(chosen);
}

void OpenOffOptions(const TOffOptions& Options, const TOffOptionsDevices& Devices, QWidget* Centre,
                    std::function<void(const TfrmOffOptions& Dialog)> Confirmed) {
    // The dialog is parented to Centre; Devices is used only to fill it, so Confirmed's Read needs
    // the same Devices to match.
    auto* dialog = new TfrmOffOptions(Centre);
    dialog->Fill(Options, Devices);
    OpenDialog(dialog, [dialog, Confirmed = std::move(Confirmed)](int Result) {
        // Confirmed runs only on OK and only when it is set; Cancel or closing the window calls
        // nothing.
        if (Result == QDialog::Accepted && Confirmed)
            Guarded([&] { Confirmed(*dialog); });
    });
}
