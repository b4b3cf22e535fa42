#pragma once
// Tools > Shutdown Options: what the idle timer switches off, and after how many minutes without a run.

#include "TOffOptions.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TRadioGroup;

// Which devices the station uses: their options can be edited only then, and keep their values otherwise.
struct TOffOptionsDevices {
    bool samplerInUse = false;
    bool washPumpInUse = false; // the autosampler's wash pump
    bool pumpInUse = false;     // an SSI pump
    bool gradientPump = false;  // the SSI pump is a binary gradient pump
};

class TfrmOffOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOffOptions(QWidget* Parent = nullptr);

    // Shows the options with the controls of the devices in use enabled.
    void Fill(const TOffOptions& Options, const TOffOptionsDevices& Devices);
    // The options as confirmed; options of devices not in use keep their values.
    void Read(TOffOptions& Options, const TOffOptionsDevices& Devices) const;

    QSpinBox* speIdleTime;
    QCheckBox* chbPump1;
    TRadioGroup* rgP1speed;
    QCheckBox* chbPump2;
    TRadioGroup* rgP2speed;
    QCheckBox* chbAnalysisGas;
    QCheckBox* chbDryerGas;
    QCheckBox* chbLampCurrent;
    QCheckBox* chbProbeUp;
    QCheckBox* chbWashPump;
    QCheckBox* chbSSIsinglePump;
    QCheckBox* chbSSIdualPump;
    TRadioGroup* rgSsiIdlePumpFlow;
    QDoubleSpinBox* edtIdleFlowrate;
    QLabel* lblIdleFlowrate;
    QLabel* lblIdleFlowrateRange;
    QPushButton* btnOK;
    QPushButton* btnCancel;

public slots:
    void chbPump1Click();
    void chbPump2Click();
    void rgP1speedClick();
    void rgP2speedClick();
    void chbSSIsinglePumpClick();
    void chbSSIdualPumpClick();
    void rgSsiIdlePumpFlowClick();
};

// Opens the dialog on Options without a nested loop (a run's device waits go on while it is open); Confirmed gets
// it once OK closed it, to Read the new values into the settings as they stand then.
void OpenOffOptions(const TOffOptions& Options, const TOffOptionsDevices& Devices, QWidget* Centre,
                    std::function<void(const TfrmOffOptions& Dialog)> Confirmed);
