// The axis and zoom handlers of the two chromatogram tabs: each tab's controls are driven by the TChartViewControls
// of its TChromatogramTabView, to which these hand over.

#include "TMain.h"

// Each s_ handler forwards to the Axis of StandardsView with its arguments unchanged, and holds no
// state of its own.
void TMain::s_ChkXMinClick() {
    StandardsView->Axis->ChkXMinClick();
}
void TMain::s_ChkXMaxClick() {
    StandardsView->Axis->ChkXMaxClick();
}
void TMain::s_ChkYMinClick() {
    StandardsView->Axis->ChkYMinClick();
}
void TMain::s_ChkYMaxClick() {
    StandardsView->Axis->ChkYMaxClick();
}
// The key is passed through as received, so its handling rests wholly with the Axis of that view.
void TMain::s_EdXMinKeyDown(int Key) {
    StandardsView->Axis->EdXMinKeyDown(Key);
}
void TMain::s_EdXMaxKeyDown(int Key) {
    StandardsView->Axis->EdXMaxKeyDown(Key);
}
void TMain::s_EdYMinKeyDown(int Key) {
    StandardsView->Axis->EdYMinKeyDown(Key);
}
void TMain::s_EdYMaxKeyDown(int Key) {
    StandardsView->Axis->EdYMaxKeyDown(Key);
}
// The apply and zoom handlers forward the same way, so both tabs keep their own axis settings
// apart.
void TMain::s_XApplyClick() {
    StandardsView->Axis->XApplyClick();
}
void TMain::s_YApplyClick() {
    StandardsView->Axis->YApplyClick();
}
void TMain::s_TBtnZoomInClick() {
    StandardsView->Axis->TBtnZoomInClick();
}
void TMain::s_TBtnZoomOutClick() {
    StandardsView->Axis->TBtnZoomOutClick();
}

// The a_ handlers mirror the s_ ones but act on SamplesView. The two tabs share no axis state
// through this window.
void TMain::a_ChkXMinClick() {
    SamplesView->Axis->ChkXMinClick();
}
void TMain::a_ChkXMaxClick() {
    SamplesView->Axis->ChkXMaxClick();
}
void TMain::a_ChkYMinClick() {
    SamplesView->Axis->ChkYMinClick();
}
void TMain::a_ChkYMaxClick() {
    SamplesView->Axis->ChkYMaxClick();
}
void TMain::a_EdXMinKeyDown(int Key) {
    SamplesView->Axis->EdXMinKeyDown(Key);
}
void TMain::a_EdXMaxKeyDown(int Key) {
    SamplesView->Axis->EdXMaxKeyDown(Key);
}
void TMain::a_EdYMinKeyDown(int Key) {
    SamplesView->Axis->EdYMinKeyDown(Key);
}
void TMain::a_EdYMaxKeyDown(int Key) {
    SamplesView->Axis->EdYMaxKeyDown(Key);
}
// As on the standards tab, the apply and zoom buttons only forward.
void TMain::a_XApplyClick() {
    SamplesView->Axis->XApplyClick();
}
void TMain::a_YApplyClick() {
    SamplesView->Axis->YApplyClick();
}
void TMain::a_TBtnZoomInClick() {
    SamplesView->Axis->TBtnZoomInClick();
}
void TMain::a_TBtnZoomOutClick() {
    SamplesView->Axis->TBtnZoomOutClick();
}
