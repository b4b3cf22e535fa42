#pragma once
// Tools > Settings: the three limits.

#include <QDialog>

class QPushButton;
class QSpinBox;

class TConfigFrm : public QDialog {
    Q_OBJECT
public:
    explicit TConfigFrm(QWidget* Parent = nullptr);

    QSpinBox* SpinEdit1;  // "Maximum Species:", 1 to 20
    QSpinBox* SpinEdit2;  // "Maximum Samples:" (standards), 1 to 100
    QSpinBox* SpinEdit3;  // "Maximum Analysis Samples:", 1 to 100
    QPushButton* Button1; // "Save Changes": mrOk
};
