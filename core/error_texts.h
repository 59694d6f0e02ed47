/* The texts of the error codes, string id 115 + code. The one source of both the Windows
   string table resource (the resource compiler includes this file) and the table compiled
   into other builds. */
QEL_ERROR_TEXT(115, "0. No error occured.")
QEL_ERROR_TEXT(116, "1. Bad function parameters. It is error occured while calculating with given parameters.")
QEL_ERROR_TEXT(117, "2. Parameters are out of range.")
QEL_ERROR_TEXT(118, "3. Can't find root. Try to change value of iterations count.")
QEL_ERROR_TEXT(119, "4. Unknown area. Function is not defined for this parameters range.")
QEL_ERROR_TEXT(120, "5. Reserved error code.")
QEL_ERROR_TEXT(121, "6. Reserved error code.")
QEL_ERROR_TEXT(122, "7. Reserved error code.")
QEL_ERROR_TEXT(123, "8. Function is not implemented. This function can be obsolete or simply not implemented yet.")
QEL_ERROR_TEXT(124, "9. Unsufficient of memory. Try to close some applications.")
QEL_ERROR_TEXT(125, "10. Reserved error code.")
QEL_ERROR_TEXT(126, "11. Syntax error.")
QEL_ERROR_TEXT(127, "12. Gas not found.")
