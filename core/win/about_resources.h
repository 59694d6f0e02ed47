/* Resource ids of the About dialog and of the texts that the help and the About box show.
   Read by the resource compiler as well, so nothing but #define lines. */
#define QEL_IDD_ABOUT 103
#define QEL_IDR_ABOUT_MENU 105
#define QEL_IDI_PRODUCT 106
#define QEL_IDC_ABOUT_NAME 1011
#define QEL_IDC_ABOUT_DESCRIPTION 1012
#define QEL_IDC_ABOUT_CREDITS 1013
#define QEL_IDC_ABOUT_WEB_SITE 1017
#define QEL_IDC_ABOUT_VERSION 1023
#define QEL_IDM_ABOUT_HELP 40006
#define QEL_IDS_TITLE 100
#define QEL_IDS_HELP_MISSING 114
#define QEL_IDS_ABOUT_NAME 139
#define QEL_IDS_ABOUT_DESCRIPTION 140
#define QEL_IDS_ABOUT_CREDITS 141
#define QEL_IDS_ABOUT_VERSION 153
