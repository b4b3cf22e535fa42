#pragma once

// Shows the about box of the running program, modally.
void ShowAboutDialog();
