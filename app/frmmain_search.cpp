// The main window's search buttons.
#include "app/frmmain.h"

void frmMain::cmdFind_Click() {}
void frmMain::cmdFNext_Click() {}
void frmMain::cmdCancel_Click() {}
