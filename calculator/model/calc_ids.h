/* Ids of the calculator's strings and of the controls that the model names. Plain C
   macros, so that the shell's resource script can include this file as well. */
#ifndef QELCALC_IDS_H
#define QELCALC_IDS_H

/* Window titles, tab texts and the texts of the log window and the value dialogs. */
#define IDS_QELCALC_TITLE 100
#define IDS_MODE_FIRST 101 /* tab text of mode 101; the mode number is its string id */
#define IDS_MODE_LAST 109
#define IDS_WATER 110
#define IDS_STEAM 111
#define IDS_LOG_TITLE 112
#define IDS_LOG_FILE_FILTER 113
#define IDS_LOG_CANT_WRITE 114
#define IDS_LOG_CANT_OPEN 115
#define IDS_TOLERANCE_TITLE 116
#define IDS_TOLERANCE_LABEL 117
#define IDS_TOLERANCE_FORMAT 118
#define IDS_VALUE_OUT_OF_RANGE 119
#define IDS_DIGITS_TITLE 120
#define IDS_DIGITS_LABEL 121
#define IDS_DIGITS_FORMAT 122
#define IDS_DIGITS_NOTE 123
#define IDS_TOLERANCE_NOTE 124

/* Row labels and log labels (the quantity names with their ':'). */
#define IDS_LABEL_PRESSURE 133
#define IDS_LABEL_TEMPERATURE 148
#define IDS_LABEL_ENTHALPY 159
#define IDS_LABEL_ENTROPY 164
#define IDS_LABEL_VAPOR_FRACTION 169
#define IDS_CALCULATION_MODE 174
#define IDS_LOG_OVERFLOW 175
#define IDS_LABEL_SATURATION_PRESSURE 176
#define IDS_LABEL_SATURATION_TEMPERATURE 177
#define IDS_LABEL_VOLUME 178
#define IDS_LABEL_SOUND_VELOCITY 183
#define IDS_LABEL_INTERNAL_ENERGY 184
#define IDS_LABEL_CP 185
#define IDS_LABEL_CV 186
#define IDS_LABEL_ISENTROPIC_EXPONENT 187
#define IDS_LABEL_THERMAL_CONDUCTIVITY 188
#define IDS_LABEL_DYNAMIC_VISCOSITY 189
#define IDS_LABEL_KINEMATIC_VISCOSITY 190
#define IDS_LABEL_PRANDTL 191
#define IDS_LABEL_JOULE_THOMSON 192
#define IDS_LABEL_SURFACE_TENSION 193
#define IDS_LABEL_EVAPORATION_HEAT 194
#define IDS_LABEL_DENSITY 258

/* SI unit texts (the first unit of each list). */
#define IDS_UNIT_PA 125
#define IDS_UNIT_MPA 128
#define IDS_UNIT_K 149
#define IDS_UNIT_DEGREE_C 151
#define IDS_UNIT_J_KG 160
#define IDS_UNIT_KJ_KG 162
#define IDS_UNIT_J_KGK 165
#define IDS_UNIT_KJ_KGK 167
#define IDS_UNIT_BLANK 170
#define IDS_UNIT_PERCENT 172
#define IDS_UNIT_M3_KG 179
#define IDS_UNIT_M_S 195
#define IDS_UNIT_W_MK 197
#define IDS_UNIT_PA_S 199
#define IDS_UNIT_M2_S 201
#define IDS_UNIT_K_PA 203
#define IDS_UNIT_N_M 205
#define IDS_UNIT_KG_M3 259

/* The units dialog and the remaining messages. */
#define IDS_UNITS_NOTE 225
#define IDS_DIVISION_BY_ZERO 271
#define IDS_INPUT_PARAMETERS 272
#define IDS_UPDATER_LAUNCH_FAILED 273
#define IDS_UNITS_INFORMATION 274
#define IDS_UNITS_TYPE 275
#define IDS_UNIT_NAME 276
#define IDS_UNIT_COEFFICIENT_A 277
#define IDS_UNIT_COEFFICIENT_B 278
#define IDS_SELECTED_UNIT_INFORMATION 279

/* Controls of the main window that the model's tables name (the output rows carry their
   label, edit and combo ids in the output table of calc_modes.h). */
#define IDC_MODE_TAB 204
#define IDC_INPUT1_LABEL 205
#define IDC_INPUT1_EDIT 206
#define IDC_INPUT1_SPIN 207
#define IDC_STATE_TAB 208
#define IDC_INPUT2_LABEL 210
#define IDC_INPUT2_EDIT 212
#define IDC_INPUT2_SPIN 214
#define IDC_INPUT1_UNITS 218
#define IDC_INPUT2_UNITS 219
#define IDC_INPUT_GROUP 280

#endif
