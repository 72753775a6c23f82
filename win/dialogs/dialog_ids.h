#pragma once

// The open dialog's own template and the preview pane's controls, shared by the resource
// script and the code. Plain defines: windres reads this file too.
#define IDD_OPEN_PICTURE 1100
#define IDC_PICTURE_LABEL 1101
#define IDC_PREVIEW_BUTTON 1102
#define IDC_PICTURE 1103
