#pragma once
// Tools > AutoSampler Control: moves the autosampler by hand through the link AutoSamplerPort. Every button
// runs one link operation; the link shows its own failures. The dialog keeps no state of its own.

#include <QDialog>

class QPushButton;
class QSpinBox;
class TSwitch;

class TfrmASamplerCtrl : public QDialog {
    Q_OBJECT
public:
    explicit TfrmASamplerCtrl(QWidget* Parent = nullptr);

    // Buttons; their tag (property "Tag") selects the operation.
    QPushButton* btnInitialise; // 0
    QPushButton* btnGoToWash;   // 1
    QPushButton* btnProbeDown;  // 2: the depth field's value
    QPushButton* btnProbeUp;    // 3: always depth "0"
    QPushButton* btnGoToPos;    // 4: the position field's value, probe up
    QPushButton* btnGoHome;     // 5
    QSpinBox* edtPosition;      // 1 .. last index of the position table
    QSpinBox* edtDepth;         // 1 .. the model's deepest probe position
    TSwitch* RxSwitch1;         // on; switching off closes the link and the dialog

    void FormCreate();
    void ControlBtnClick(int Tag);
    void RxSwitch1Changing(bool NewStateOn, bool& AllowChange);
    void RxSwitch1On();
    void RxSwitch1Off();

private:
    void SetButtonsEnabled(bool Enabled);

    bool FSwitchAsking = false;    // the switch's question is open
    bool FSwitchConfirmed = false; // the change under way was answered Yes
};

// The dialog while it is open (menuASControlClick), otherwise nullptr.
extern TfrmASamplerCtrl* frmASamplerCtrl;

// What the main window's Tools > AutoSampler Control runs: the dialog, modal and centred on Centre, freed once
// closed. It returns at once, the dialog open.
void ShowASamplerCtrl(QWidget* Centre);
