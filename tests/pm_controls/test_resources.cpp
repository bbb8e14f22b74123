// test_resources.cpp: the resources of the control tests' executable: the dialog templates
// the dialog tests open.
#include "tests/pm_controls/test_dialogs.h"

namespace {

constexpr ULONG kFrame = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
constexpr ULONG kLabel = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP | ES_RIGHT | ES_AUTOSCROLL | ES_MARGIN;
constexpr ULONG kAutoTab = WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN | ES_AUTOTAB;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kFirstRadio = WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr ULONG kRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;

const DLGTITEM formItems[] = {
    {WC_FRAME, IDD_FORM, 40, 40, 160, 64, kFrame, "Form", FCF_TITLEBAR},
    {WC_STATIC, ID_FORM_LABEL, 8, 44, 24, 8, kLabel, "Rate", 0},
    {WC_ENTRYFIELD, ID_FORM_RATE, 36, 44, 40, 8, kField, "", 0},
    {WC_ENTRYFIELD, ID_FORM_HOURS, 36, 32, 40, 8, kField, "", 0},
    {WC_ENTRYFIELD, ID_FORM_CODE, 96, 44, 40, 8, kAutoTab, "", 0},
    {WC_ENTRYFIELD, ID_FORM_NEXT, 96, 32, 40, 8, kAutoTab, "", 0},
    {WC_BUTTON, DID_OK, 8, 8, 40, 8, kButton | BS_DEFAULT, "~Ok", 0},
    {WC_BUTTON, DID_CANCEL, 56, 8, 40, 8, kButton, "C~ancel", 0},
    {WC_BUTTON, ID_FORM_HELP, 104, 8, 40, 8, kButton | BS_HELP, "~Help", 0},
};
const DLGTEMPLATE form = {437, 1, 0xFFFF, formItems, sizeof formItems / sizeof formItems[0]};

const DLGTITEM choiceItems[] = {
    {WC_FRAME, IDD_CHOICES, 40, 40, 160, 80, kFrame, "Choices", FCF_TITLEBAR},
    {WC_BUTTON, ID_CHOICE_SINGLE, 16, 64, 60, 8, kFirstRadio, "~Single", 0},
    {WC_BUTTON, ID_CHOICE_JOINT, 16, 56, 60, 8, kRadio, "~Joint", 0},
    {WC_BUTTON, ID_CHOICE_HEAD, 16, 48, 60, 8, kRadio, "~Head", 0},
    {WC_BUTTON, ID_CHOICE_MONTHLY, 96, 64, 60, 8, kFirstRadio, "~Monthly", 0},
    {WC_BUTTON, ID_CHOICE_WEEKLY, 96, 56, 60, 8, kRadio, "~Weekly", 0},
    {WC_BUTTON, DID_OK, 8, 8, 40, 8, kButton | BS_DEFAULT, "~Ok", 0},
    {WC_STATIC, ID_CHOICE_BOX, 8, 40, 76, 40, WS_VISIBLE | WS_GROUP | SS_GROUPBOX, "Status", 0},
};
const DLGTEMPLATE choices = {437, 1, 0xFFFF, choiceItems,
                             sizeof choiceItems / sizeof choiceItems[0]};

}  // namespace

const PMRESOURCE pmModuleResources[] = {
    {RT_DIALOG, IDD_FORM, &form, 0},
    {RT_DIALOG, IDD_CHOICES, &choices, 0},
    {0, 0, nullptr, 0},
};
